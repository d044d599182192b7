#include "unit_text.hpp"

#include <gtest/gtest.h>

#include "agent_support.hpp"

namespace agent_test {

std::string unitValue(const std::string& unit, const std::string& key) {
  for (const std::string& line : lines(unit))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  ADD_FAILURE() << "no " << key << " in\n" << unit;
  return {};
}

std::string expandSpecifiers(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      EXPECT_LT(i + 1, text.size());
      EXPECT_EQ(text[i + 1], '%') << "a specifier in " << text;
      ++i;
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> commandWords(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    EXPECT_EQ(line[i], '"') << "unquoted word in " << line;
    std::string word;
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\') ++i;
      word += line[i];
    }
    ++i;
    words.push_back(expandSpecifiers(word));
  }
  return words;
}

std::string serviceWithoutSandbox(const std::string& execStart, const std::string& log) {
  return "[Unit]\nDescription=Tavrin automatic cleaning check\n\n[Service]\nType=oneshot\n" + execStart +
         "\nStandardOutput=append:" + log + "\nStandardError=append:" + log +
         "\nNice=10\nIOSchedulingClass=idle\nSlice=background.slice\n";
}

}  // namespace agent_test
