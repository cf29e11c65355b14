// Texts that the tests of the forms and of the line measure share.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "text/codepage.h"

namespace ridizudi {

inline std::string utf8Of(char32_t cp) {
  std::string text;
  appendUtf8(text, cp);
  return text;
}

// Random texts of letters, marks, emoji pieces and ASCII, with the characters people paste: a
// ligature, signs of Latin-1, what shows as nothing (a zero-width space, a soft hyphen, a mark of
// direction, a joiner, a selector), Unicode's blanks, emoji that stand for pictures, and signs
// with a stroke.
inline std::string randomText(std::mt19937& random, std::size_t pieces) {
  static const std::vector<std::string> pool = {"a",
                                                "e",
                                                "Z",
                                                " ",
                                                "\n",
                                                "\r",
                                                "\r\n",
                                                "\t",
                                                "1",
                                                "#",
                                                "\xC3\xA9",
                                                "\xCC\x81",
                                                "\xCC\x8B",
                                                "\xC5\x91",
                                                "\xE2\x80\x9C",
                                                "\xE2\x80\xA6",
                                                "\xE2\x80\x8D",
                                                "\xEF\xB8\x8F",
                                                "\xE2\x83\xA3",
                                                "\xF0\x9F\x91\x8D",
                                                "\xF0\x9F\x8F\xBD",
                                                "\xF0\x9F\x87\xA9",
                                                "\xF0\x9F\x87\xAA",
                                                "\xE2\x98\xBA",
                                                "\xEF\xBB\xBF",
                                                "\xE0\xA4\x95",
                                                "\xE0\xA5\x8D",
                                                "\xE1\x84\x80",
                                                "\xE1\x85\xA1",
                                                "\xD8\x80",
                                                "\x82",
                                                "\xFF",
                                                "\xE2\x82",
                                                "\xE4\xB8\xAD",
                                                "\xE0\x80\x80",
                                                "\xED\xA0\x80",
                                                "\xF4\x90\x80\x80",
                                                "\xF0\x80\x80\x80",
                                                "\xC0\xAF",
                                                "\xF0\x9F\x98\x80",
                                                "\xE2\x80\xA6",
                                                "\xE2\x86\x94",
                                                "\xC5\x93",
                                                "\xC5\x92",
                                                "\xC2\xB1",
                                                "\xC2\xB2",
                                                "\xC2\xAB",
                                                "\xC2\xAD",
                                                "\xE2\x80\x8B",
                                                "\xE2\x80\x8C",
                                                "\xE2\x80\x8E",
                                                "\xE2\x81\xA0",
                                                "\xE2\x81\xA6",
                                                "\xE2\x80\x80",
                                                "\xE2\x80\xA8",
                                                "\xE3\x80\x80",
                                                "\xEF\xB8\x8E",
                                                "\xF0\x9F\x99\x82",
                                                "\xE2\x9D\xA4",
                                                "\xE2\x86\xAE",
                                                "\xE2\x89\xA0"};
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) text += pool[random() % pool.size()];
  return text;
}

}  // namespace ridizudi
