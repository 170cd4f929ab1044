// test_json.cpp: the JSON reader the end-to-end tests and randplay share
// reads what the state dumps hold and refuses what is not JSON.
#include <gtest/gtest.h>

#include <string>

#include "tools/json/json.h"

namespace {

TEST(JsonReader, ReadsADumpShapedDocument) {
  // The reader sees the escapes in "esc" as two characters each, a backslash and a quote or an n;
  // the newline after null reaches it raw, as space between members.
  const json::value v = json::parse(
      "{\"phase\": \"dorple\", \"score\": -2, \"onmap\": true, \"cargo\": null,\n"
      " \"states\": [\"0a1f\", \"10\"], \"esc\": \"a\\\"b\\n\", \"empty\": {}, \"none\": []}");
  EXPECT_EQ(v["phase"].s, "dorple");
  EXPECT_EQ(v["score"].i(), -2);
  EXPECT_TRUE(v["onmap"].b);
  EXPECT_TRUE(v["cargo"].is_null());
  ASSERT_EQ(v["states"].size(), 2u);
  EXPECT_EQ(v["states"][1].s, "10");
  EXPECT_EQ(v["esc"].s, "a\"b\n");
  EXPECT_EQ(v["empty"].kind, json::value::object);
  EXPECT_EQ(v["none"].size(), 0u);
  // A missing key gives a null pointer from get() but throws from [], as does index 2 in an array
  // of two.
  EXPECT_EQ(v.get("missing"), nullptr);
  EXPECT_THROW(v["missing"], std::runtime_error);
  EXPECT_THROW(v["states"][2], std::runtime_error);
}

TEST(JsonReader, ARepeatedKeyKeepsItsLastValue) {
  // Size 1 means the second array replaced the first; merged they would hold 3.
  EXPECT_EQ(json::parse("{\"a\": [1, 2], \"a\": [3]}")["a"].size(), 1u);
}

TEST(JsonReader, RefusesWhatIsNotJson) {
  // The brackets balance, so only the nesting, 100 deep, can get this text refused.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  for (const std::string text : {"", "{", "[1, 2", "{\"a\" 1}", "{\"a\": 1,}", "\"open", "nope",
                                 "{} x", "\"\\u0041\"", deep.c_str()}) {
    // Fresh for each text, so an earlier message cannot pass for this one's.
    std::string why;
    EXPECT_FALSE(json::read(text, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
    EXPECT_THROW(json::parse(text), std::runtime_error) << text;
  }
}

}  // namespace
