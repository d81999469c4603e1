// Text as people write it: strings of several scripts through every
// operation on characters, each checked against what Unicode says (the
// expected values are written out from Unicode's data, not from the code).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/model/document.hh"
#include "editor/text/case_mapping.hh"
#include "editor/text/line_sort.hh"
#include "editor/text/search.hh"
#include "editor/text/utf8.hh"
#include "editor/text/word_boundaries.hh"

namespace {

struct Script {
  const char* name;
  std::string text;
  std::vector<std::string> clusters;  // the characters as a person sees them
  int cells;                          // terminal cells of the well-formed clusters
  std::vector<std::string> words;     // the words, in order
  std::string upper, lower, title, folded;
};

const std::string kNfdE = "e\xCC\x81";  // e + U+0301 COMBINING ACUTE ACCENT

const std::vector<Script>& scripts() {
  static const std::vector<Script> table = {
      {"Latin NFC",
       "élan über straße",
       {"é", "l", "a", "n", " ", "ü", "b", "e", "r", " ", "s", "t", "r", "a", "ß", "e"},
       16,
       {"élan", "über", "straße"},
       "ÉLAN ÜBER STRAßE",
       "élan über straße",
       "Élan Über Straße",
       "élan über strasse"},
      {"Latin NFD",
       kNfdE + "lan " +
           "u\xCC\x88"
           "ber",  // é and ü as letter and accent
       {kNfdE, "l", "a", "n", " ", "u\xCC\x88", "b", "e", "r"},
       9,
       {kNfdE + "lan",
        "u\xCC\x88"
        "ber"},
       "E\xCC\x81LAN U\xCC\x88"
       "BER",
       kNfdE + "lan u\xCC\x88"
               "ber",
       "E\xCC\x81lan U\xCC\x88"
       "ber",
       kNfdE + "lan u\xCC\x88"
               "ber"},
      {"title-case letter and apostrophe",
       "ǆemal isn't ’tis",
       {"ǆ", "e", "m", "a", "l", " ", "i", "s", "n", "'", "t", " ", "’", "t", "i", "s"},
       16,
       {"ǆemal", "isn't", "tis"},  // an apostrophe joins letters only between them
       "ǄEMAL ISN'T ’TIS",
       "ǆemal isn't ’tis",
       "ǅemal Isn't ’Tis",
       "ǆemal isn't ’tis"},
      {"Greek",
       "σοφίας ΣΟΦΊΑΣ",
       {"σ", "ο", "φ", "ί", "α", "ς", " ", "Σ", "Ο", "Φ", "Ί", "Α", "Σ"},
       13,
       {"σοφίας", "ΣΟΦΊΑΣ"},
       "ΣΟΦΊΑΣ ΣΟΦΊΑΣ",
       "σοφίας σοφίασ",
       "Σοφίας Σοφίασ",
       "σοφίασ σοφίασ"},
      {"Cyrillic",
       "ёлка—ЁЛКА",  // an em dash is no letter
       {"ё", "л", "к", "а", "—", "Ё", "Л", "К", "А"},
       9,
       {"ёлка", "ЁЛКА"},
       "ЁЛКА—ЁЛКА",
       "ёлка—ёлка",
       "Ёлка—Ёлка",
       "ёлка—ёлка"},
      {"CJK",
       "中文。日本\xC2\xA0語",  // 。 and a no-break space end words
       {"中", "文", "。", "日", "本", "\xC2\xA0", "語"},
       13,
       {"中文", "日本", "語"},
       "中文。日本\xC2\xA0語",
       "中文。日本\xC2\xA0語",
       "中文。日本\xC2\xA0語",
       "中文。日本\xC2\xA0語"},
      {"Devanagari",
       "नमस्ते दुनिया",  // virama and vowel signs stay with their letter
       {"न", "म", "स्", "ते", " ", "दु", "नि", "या"},
       10,
       {"नमस्ते", "दुनिया"},
       "नमस्ते दुनिया",
       "नमस्ते दुनिया",
       "नमस्ते दुनिया",
       "नमस्ते दुनिया"},
      {"emoji",
       "👍🏽 👩‍💻 ❤️ 🇫🇷x",  // skin tone, ZWJ sequence, VS16, flag
       {"👍🏽", " ", "👩‍💻", " ", "❤️", " ", "🇫🇷", "x"},
       12,
       {"x"},
       "👍🏽 👩‍💻 ❤️ 🇫🇷X",
       "👍🏽 👩‍💻 ❤️ 🇫🇷x",
       "👍🏽 👩‍💻 ❤️ 🇫🇷X",
       "👍🏽 👩‍💻 ❤️ 🇫🇷x"},
      {"flags in a row",
       "🇫🇷🇩🇪🇮🇹",
       {"🇫🇷", "🇩🇪", "🇮🇹"},
       6,
       {},  // regional indicators pair from the left
       "🇫🇷🇩🇪🇮🇹",
       "🇫🇷🇩🇪🇮🇹",
       "🇫🇷🇩🇪🇮🇹",
       "🇫🇷🇩🇪🇮🇹"},
      {"invalid bytes",
       "a\xE0\x80\x80"
       "b\xED\xA0\x80"
       "c\xF4\x90\x80\x80\xFF"
       "d\xCC\x81",
       // overlong, surrogate, past U+10FFFF, 0xFF: bytes of their own, no letters
       {"a", "\xE0", "\x80", "\x80", "b", "\xED", "\xA0", "\x80", "c", "\xF4", "\x90", "\x80", "\x80", "\xFF",
        "d\xCC\x81"},
       4,
       {"a", "b", "c", "d\xCC\x81"},
       "A\xE0\x80\x80"
       "B\xED\xA0\x80"
       "C\xF4\x90\x80\x80\xFF"
       "D\xCC\x81",
       "a\xE0\x80\x80"
       "b\xED\xA0\x80"
       "c\xF4\x90\x80\x80\xFF"
       "d\xCC\x81",
       "A\xE0\x80\x80"
       "B\xED\xA0\x80"
       "C\xF4\x90\x80\x80\xFF"
       "D\xCC\x81",
       "a\xE0\x80\x80"
       "b\xED\xA0\x80"
       "c\xF4\x90\x80\x80\xFF"
       "d\xCC\x81"},
  };
  return table;
}

std::vector<std::string> clustersOf(std::string_view text) {
  std::vector<std::string> result;
  for (std::size_t at = 0; at < text.size(); at += utf8::clusterAt(text, at).size)
    result.emplace_back(text.substr(at, utf8::clusterAt(text, at).size));
  return result;
}

std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> result;
  for (std::size_t column = 1;;) {
    words::Span word = words::wordAt(text, column);
    if (word.first == word.end) return result;
    std::size_t from = utf8::offsetOf(text, word.first - 1);
    result.emplace_back(text.substr(from, utf8::offsetOf(text, word.end - 1) - from));
    column = word.end;
  }
}

Document oneLine(const std::string& text) {
  Document document(1, "");
  document.insertLineAfter(text);
  document.moveTo(1, 1);
  return document;
}

TEST(UnicodeText, ClustersWidthsWordsAndCaseOfEachScript) {
  for (const Script& s : scripts()) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(clustersOf(s.text), s.clusters);
    int cells = 0;
    for (const std::string& cluster : s.clusters)
      if (!utf8::characters(cluster).empty()) cells += utf8::clusterWidth(cluster);
    EXPECT_EQ(cells, s.cells);
    EXPECT_EQ(wordsOf(s.text), s.words);
    EXPECT_EQ(text::toUpper(s.text), s.upper);
    EXPECT_EQ(text::toLower(s.text), s.lower);
    EXPECT_EQ(text::toTitle(s.text), s.title);
    EXPECT_EQ(text::foldCase(s.text), s.folded);
  }
}

// Right and Left step over clusters, Backspace and Delete take one away,
// and the columns they stop at count code points (as COLUMN n does).
TEST(UnicodeText, CursorKeysBackspaceAndDeleteTakeOneClusterAtATime) {
  for (const Script& s : scripts()) {
    SCOPED_TRACE(s.name);
    std::vector<std::size_t> starts;  // the column of each cluster's start, and of the line's end
    std::size_t column = 1;
    for (const std::string& cluster : s.clusters) {
      starts.push_back(column);
      column += utf8::length(cluster);
    }
    starts.push_back(column);
    Document document = oneLine(s.text);
    for (std::size_t i = 1; i < starts.size(); ++i) {
      document.cursorRight();
      EXPECT_EQ(document.column(), starts[i]);
    }
    for (std::size_t i = starts.size() - 1; i-- > 0;) {
      document.cursorLeft();
      EXPECT_EQ(document.column(), starts[i]);
    }
    document.endLine();
    std::string left = s.text;
    for (std::size_t i = s.clusters.size(); i-- > 0;) {
      document.rubout();
      left.resize(left.size() - s.clusters[i].size());
      ASSERT_EQ(document.content(), left);
      EXPECT_EQ(document.column(), starts[i]);
    }
    Document deleting = oneLine(s.text);
    std::string right = s.text;
    for (const std::string& cluster : s.clusters) {
      deleting.deleteChar();
      right.erase(0, cluster.size());
      ASSERT_EQ(deleting.content(), right);
    }
  }
}

TEST(UnicodeText, TypingAfterALetterWithItsAccentKeepsTheAccentOnIt) {
  Document document = oneLine(kNfdE + "x");
  document.cursorRight();
  document.insertText("X");
  EXPECT_EQ(document.content(), kNfdE + "Xx");
  Document overtyping = oneLine(kNfdE + "x");
  overtyping.replaceText("Y");
  EXPECT_EQ(overtyping.content(), "Yx");
}

TEST(UnicodeText, PatternsKnowUnicodeClassesAndAnyCaseFoldsFully) {
  std::string error;
  // The capitalising example of docs/session-scripts.md, on accented words.
  auto capitals = Search::compile("\\b(\\w)(\\w*)", {true, false}, error);
  ASSERT_TRUE(capitals) << error;
  std::size_t count = 0;
  EXPECT_EQ(capitals->replaceIn("élan über straße", "\\U$1\\E$2", std::nullopt, count, error), "Élan Über Straße");
  EXPECT_EQ(count, 3u);
  auto digits = Search::compile("\\d+", {true, false}, error);
  ASSERT_TRUE(digits);
  EXPECT_EQ(digits->firstIn("x ٤٢ 7")->length, 4u);  // Arabic-Indic digits are digits

  struct Find {
    const char* text;
    const char* line;
    std::size_t offset, length;  // bytes; length 0: not found
  };
  const Find finds[] = {
      {"STRASSE", "in der straße", 7, 7},
      {"straße", "IN DER STRASSE", 7, 7},
      {"ΣΟΦΊΑΣ", "η σοφίας", 3, 12},
      {"ǅ", "ǆ Ǆ", 0, 2},
      {"file", "a ﬁle", 2, 5},
      {"ss",
       "\xFF"
       "ß",
       1, 2},  // a malformed byte does not stop the search
      {"strasse", "strase", 0, 0},
  };
  for (const Find& f : finds) {
    SCOPED_TRACE(f.text);
    auto search = Search::compile(f.text, {false, true}, error);
    ASSERT_TRUE(search) << error;
    auto found = search->firstIn(f.line);
    ASSERT_EQ(found.has_value(), f.length > 0);
    if (found) {
      EXPECT_EQ(found->offset, f.offset);
      EXPECT_EQ(found->length, f.length);
    }
  }
}

TEST(UnicodeText, SortAnyCaseComparesByFullCaseFolding) {
  const std::vector<std::string> lines = {"STRASSE", "straße", "Ёлка", "ёлка", "apple"};
  text::SortOrder order;
  order.anyCase = true;
  order.unique = true;
  EXPECT_EQ(text::sortLines(lines, order), (std::vector<std::string>{"apple", "STRASSE", "Ёлка"}));
}

}  // namespace

namespace {

// 10^5 random cluster keys on a line of many scripts against a plain model
// (the line as a list of clusters and the cursor's place in it), then UNDO
// of every step the history keeps (the last 10^4), each to the text before
// it, and REDO to the end.
TEST(UnicodeText, AHundredThousandClusterKeysAgreeWithAPlainModelAndUndoExactly) {
  // Clusters that join nothing they are typed next to.
  const std::vector<std::string> typed = {"a",
                                          "\xC3\xA9",
                                          kNfdE,
                                          "\xE4\xB8\xAD",
                                          "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB",
                                          "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                                          "\xE0\xA4\xA8\xE0\xA4\xBF",
                                          "\xFF",
                                          " "};
  std::vector<std::string> model = {"x"};
  std::size_t cursor = 0;  // clusters before the cursor
  Document document = oneLine("x");
  document.closeStep(StepTag{});
  auto text = [&] {
    std::string joined;
    for (const std::string& cluster : model) joined += cluster;
    return joined;
  };
  auto column = [&] {
    std::size_t columns = 1;
    for (std::size_t i = 0; i < cursor; ++i) columns += utf8::length(model[i]);
    return columns;
  };
  std::mt19937 random(36);
  std::vector<std::string> before;  // the text before each step the history holds
  constexpr int kSteps = 100'000;
  for (int step = 1; step <= kSteps; ++step) {
    document.markStepStart();
    std::string was = text();
    switch (random() % 6) {
      case 0:
        if (cursor < model.size()) ++cursor;
        document.cursorRight();
        break;
      case 1:
        if (cursor > 0) --cursor;
        document.cursorLeft();
        break;
      case 2:
        if (cursor > 0) model.erase(model.begin() + static_cast<std::ptrdiff_t>(--cursor));
        document.rubout();
        break;
      case 3:
        if (cursor < model.size()) model.erase(model.begin() + static_cast<std::ptrdiff_t>(cursor));
        document.deleteChar();
        break;
      default: {
        // Typing, kept to a line of about a hundred clusters.
        if (model.size() > 100) break;
        const std::string& cluster = typed[random() % typed.size()];
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(cursor++), cluster);
        document.insertText(cluster);
      }
    }
    // Right past the line's end goes on by columns in the document: the model stays at the end.
    if (document.column() > column()) document.endLine();
    StepTag tag;
    tag.group = tag.action = static_cast<std::uint64_t>(step);
    if (document.closeStep(tag)) before.push_back(was);
    ASSERT_EQ(document.content(), text()) << "step " << step;
    ASSERT_EQ(document.column(), column()) << "step " << step;
  }
  const std::string last = text();
  std::size_t undone = 0;
  for (; document.undo(); ++undone) ASSERT_EQ(document.content(), before[before.size() - 1 - undone]) << undone;
  EXPECT_EQ(undone, std::min(before.size(), UndoHistory::kMaxActions));
  while (document.redo()) {
  }
  EXPECT_EQ(document.content(), last);
  EXPECT_TRUE(document.changed());
}

}  // namespace
