// A private recovery folder under a temporary root for each test, and the
// documents the tests edit, opened from files in the root.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "editor/model/document.hh"
#include "editor/recovery/recovery_file.hh"

class RecoveryFixture : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "recovery-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    folder_ = root_ / "state" / "tarq" / "recovery";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Document `number` read from the file `name` (in the root) holding `bytes`.
  std::shared_ptr<Document> document(int number, const std::string& name, const std::string& bytes) {
    std::string path = (root_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    std::string error;
    auto opened = Document::open(number, path, error);
    EXPECT_TRUE(opened) << error;
    return std::make_shared<Document>(std::move(*opened));
  }
  // The record this process keeps for document `number`.
  std::optional<RecoveryRecord> record(int number) const {
    return RecoveryFolder::read(folder_ / RecoveryFolder::nameFor(number));
  }

  std::filesystem::path root_;
  std::filesystem::path folder_;
};
