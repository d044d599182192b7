#pragma once
// The footer's last clean in the user's language. The record is one line of Chinese for
// every reader ("手动 · 12-20 21:14 · 释放 2 KB", core/records.cpp); the window shows its
// figures in its own words.
#include <QString>
#include <string>

namespace viewmodel {

// `stored` told again from its reason, time and size, or as it is where it does not read
// as a record.
QString shownLastReport(const std::string& stored);

}  // namespace viewmodel
