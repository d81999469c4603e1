// Opening a file: every byte comes back as the lines it holds, and saving
// the opened document writes the same bytes, wherever the file's lines fall
// against the blocks it is read in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/model/document.hh"

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;  // the size files are read in

// The plain model to compare with: a line break ends a line and does not start another, so "a" and
// "a\n" both give one line, "\n\n" gives two empty ones and "" gives none.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(DocumentOpen, EveryByteComesBackAndSavesTheSame) {
  auto folder = std::filesystem::temp_directory_path() / ("open-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string name = (folder / "file.txt").string();
  // The line break is the last byte of the first block, so "next" starts exactly at the second.
  std::string endsAtBlock = std::string(kBlock - 1, 'a') + "\n" + "next\n";
  // The break sits at offset kBlock - 3, leaving "cr" in the first block and "ossing the block" in
  // the second.
  std::string crossesBlock = std::string(kBlock - 3, 'b') + "\ncrossing the block\nlast";
  // The long line runs from offset 6 to past 2 * kBlock, so the whole second block holds no line
  // break.
  std::string longerThanTwoBlocks = "short\n" + std::string(2 * kBlock + 5, 'c') + "\n\n";
  std::string manyShortLines;
  for (int i = 0; i < 300000; ++i) manyShortLines += std::to_string(i % 10) + "\n";
  const std::vector<std::string> contents = {"",
                                             "a",
                                             "a\n",
                                             "\n",
                                             "\n\n",
                                             "a\n\nb",
                                             std::string("cr\r\nnul\0here\n", 14),
                                             endsAtBlock,
                                             crossesBlock,
                                             longerThanTwoBlocks,
                                             manyShortLines};
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const std::string& text = contents[i];
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // open.
    std::ofstream(name, std::ios::binary) << text;
    std::string error;
    auto document = Document::open(1, name, error);
    ASSERT_TRUE(document) << "case " << i << ": " << error;
    EXPECT_EQ(document->lines(), linesOf(text)) << "case " << i;
    // With the file gone, the bytes read back below can only be those that save wrote.
    std::filesystem::remove(name);
    ASSERT_EQ(document->save(error), Document::SaveResult::ok) << "case " << i << ": " << error;
    std::ifstream in(name, std::ios::binary);
    // The bytes tell apart what the lines cannot: whether the text ended in a line break.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << "case " << i;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
