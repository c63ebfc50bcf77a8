#include "common/tokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> TokensOf(const std::string& text) {
  std::vector<std::string> tokens;
  const char* position = text.c_str();
  while ((position = NextToken(position)) != nullptr) tokens.push_back(tokenText);
  EXPECT_STREQ(tokenText, "") << "the end of the text leaves tokenText empty";
  return tokens;
}

struct TokenCase {
  const char* name;
  std::string text;
  std::vector<std::string> tokens;
};

TEST(TokenizerTest, SplitsTextIntoTokens) {
  const std::vector<TokenCase> cases = {
      {"empty text", "", {}},
      {"only blanks and comments", " \t\r\n// note\n  // more\n\n", {}},
      {"comment at the end without line feed", "a // note", {"a"}},
      {"quoted pairs in braces", "{\"origin\" \"0 0 64\"}", {"{", "origin", "0 0 64", "}"}},
      {"colon splits words", "key:value", {"key", ":", "value"}},
      {"all six single tokens", "a(b)'c'{}:", {"a", "(", "b", ")", "'", "c", "'", "{", "}", ":"}},
      {"quote and slashes inside a word", "ab\"cd\" x//y", {"ab\"cd\"", "x//y"}},
      {"single slash starts a word", "/a / b", {"/a", "/", "b"}},
      {"empty quotes are a token", "\"\" x", {"", "x"}},
      {"quoted string spans lines", "\"one\ntwo { } // not a comment\"", {"one\ntwo { } // not a comment"}},
      {"byte 200 outside quotes is white space", "ab\xc8" "cd \xc8\xc8 e", {"ab", "cd", "e"}},
      {"byte 200 inside quotes is kept", "\"a\xc8" "b\"", {"a\xc8" "b"}},
      {"byte 127 is a word character", "a\x7f" "b", {"a\x7f" "b"}},
      {"control bytes are white space", "a\x01\x1f" "b", {"a", "b"}},
      {"slashes after a word character stay in the word", "x// y\nz", {"x//", "y", "z"}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TokensOf(c.text), c.tokens);
  }
}

TEST(TokenizerTest, NullPositionGivesNoToken) {
  std::strcpy(tokenText, "stale");
  EXPECT_EQ(NextToken(nullptr), nullptr);
  EXPECT_STREQ(tokenText, "");
}

TEST(TokenizerTest, ReturnsPositionJustAfterEachToken) {
  const char* text = "  ab{\"q\" x";
  const char* after = NextToken(text);
  EXPECT_EQ(after, text + 4);  // the brace ends the word and is not consumed
  after = NextToken(after);
  EXPECT_EQ(after, text + 5);
  after = NextToken(after);
  EXPECT_EQ(after, text + 8);  // just after the closing quote
  EXPECT_STREQ(tokenText, "q");
}

// Over-long tokens are cut in tokenText but consumed whole, and tokenLength
// tells the caller how long they really were.
TEST(TokenizerTest, OverLongTokensAreCutButConsumedWhole) {
  for (bool quoted : {false, true}) {
    SCOPED_TRACE(quoted ? "quoted" : "plain word");
    std::string body(5000, 'v');
    std::string text = quoted ? "\"" + body + "\" next" : body + " next";
    const char* after = NextToken(text.c_str());
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(std::strlen(tokenText), 1023u);
    EXPECT_EQ(std::string(tokenText), body.substr(0, 1023));
    EXPECT_EQ(tokenLength, 5000);
    EXPECT_EQ(after, text.c_str() + body.size() + (quoted ? 2 : 0));
    ASSERT_NE(NextToken(after), nullptr);
    EXPECT_STREQ(tokenText, "next");
  }
  std::string exact(1023, 'e');
  NextToken(exact.c_str());
  EXPECT_EQ(std::string(tokenText), exact);
  EXPECT_EQ(tokenLength, 1023);
}

// An unterminated quoted string takes the rest of the text and stops on the
// terminating zero; the next call reports the end of the text.
TEST(TokenizerTest, UnterminatedQuoteTakesRestOfText) {
  std::string text = "\"abc\n} def";
  const char* after = NextToken(text.c_str());
  ASSERT_NE(after, nullptr);
  EXPECT_STREQ(tokenText, "abc\n} def");
  EXPECT_EQ(after, text.c_str() + text.size());
  EXPECT_EQ(*after, 0);
  EXPECT_EQ(NextToken(after), nullptr);

  std::string onlyQuote = "\"";
  after = NextToken(onlyQuote.c_str());
  ASSERT_NE(after, nullptr);
  EXPECT_STREQ(tokenText, "");
  EXPECT_EQ(after, onlyQuote.c_str() + 1);
}

}  // namespace
