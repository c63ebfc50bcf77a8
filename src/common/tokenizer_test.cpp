/*
 * Checks NextToken against literal texts, both as whole token lists and call by call, where the
 * returned position is compared with an offset into the text. Each returned position is fed to the
 * next call, so the text has to outlive the walk. Null means the end, while an empty token with a
 * non-null position is a real token.
 */
#include "common/tokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Loops on the returned position rather than on the token's text, so an empty quoted string is
// collected instead of ending the list.
std::vector<std::string> TokensOf(const std::string& text) {
  Token token;
  std::vector<std::string> tokens;
  const char* position = text.c_str();
  while ((position = NextToken(position, token)) != nullptr) tokens.push_back(token.text);
  EXPECT_STREQ(token.text, "") << "the end of the text leaves the token empty";
  return tokens;
}

struct TokenCase {
  const char* name;
  std::string text;
  std::vector<std::string> tokens;
};

TEST(TokenizerTest, SplitsTextIntoTokens) {
  // Some literals are split after a hex escape because the escape takes every hex digit that
  // follows: unsplit, the c and d after \xc8 would become part of it.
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
  Token token;
  // Old text is planted first to show that the token is emptied even when the call returns null at
  // once.
  std::strcpy(token.text, "stale");
  EXPECT_EQ(NextToken(nullptr, token), nullptr);
  EXPECT_STREQ(token.text, "");
}

TEST(TokenizerTest, ReturnsPositionJustAfterEachToken) {
  Token token;
  // Offsets: blanks at 0 and 1, the word at 2 and 3, the brace at 4, the quoted q from 5 to 7.
  const char* text = "  ab{\"q\" x";
  const char* after = NextToken(text, token);
  EXPECT_EQ(after, text + 4);  // the brace ends the word and is not consumed
  after = NextToken(after, token);
  EXPECT_EQ(after, text + 5);
  after = NextToken(after, token);
  EXPECT_EQ(after, text + 8);  // just after the closing quote
  EXPECT_STREQ(token.text, "q");
}

// Over-long tokens are cut in the token's text but consumed whole, and its
// length tells the caller how long they really were.
TEST(TokenizerTest, OverLongTokensAreCutButConsumedWhole) {
  Token token;
  for (bool quoted : {false, true}) {
    SCOPED_TRACE(quoted ? "quoted" : "plain word");
    std::string body(5000, 'v');
    std::string text = quoted ? "\"" + body + "\" next" : body + " next";
    const char* after = NextToken(text.c_str(), token);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(std::strlen(token.text), 1023u);
    EXPECT_EQ(std::string(token.text), body.substr(0, 1023));
    EXPECT_EQ(token.length, 5000);
    // The two quotes are consumed but not counted in the length: the quoted form ends at offset
    // 5002, the plain one at 5000.
    EXPECT_EQ(after, text.c_str() + body.size() + (quoted ? 2 : 0));
    ASSERT_NE(NextToken(after, token), nullptr);
    EXPECT_STREQ(token.text, "next");
  }
  // The longest text that fits: 1023 characters and the terminating zero fill the 1024-byte array,
  // and length equals strlen, so nothing was cut.
  std::string exact(1023, 'e');
  EXPECT_NE(NextToken(exact.c_str(), token), nullptr);
  EXPECT_EQ(std::string(token.text), exact);
  EXPECT_EQ(token.length, 1023);
}

// An unterminated quoted string takes the rest of the text and stops on the
// terminating zero; the next call reports the end of the text.
TEST(TokenizerTest, UnterminatedQuoteTakesRestOfText) {
  Token token;
  std::string text = "\"abc\n} def";
  const char* after = NextToken(text.c_str(), token);
  ASSERT_NE(after, nullptr);
  EXPECT_STREQ(token.text, "abc\n} def");
  EXPECT_EQ(after, text.c_str() + text.size());
  EXPECT_EQ(*after, 0);
  EXPECT_EQ(NextToken(after, token), nullptr);

  // A lone quote at the very end still gives a token, an empty one, and only a further call would
  // return null.
  std::string onlyQuote = "\"";
  after = NextToken(onlyQuote.c_str(), token);
  ASSERT_NE(after, nullptr);
  EXPECT_STREQ(token.text, "");
  EXPECT_EQ(after, onlyQuote.c_str() + 1);
}

}  // namespace
