// 卦例 in the window: Ctrl+S and the output box's 保存到卦例 keep the chart shown, Ctrl+J and the
// menu's 卦例… open the journal window, whose double-click brings an entry's inputs and chart
// back; the output box's 导出为… and 打印… hand the chart on. The journal file is opened on the
// first save or opening, never at window start.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "chart/chart.h"
#include "journal/journal.h"

namespace orvane::ui {

class MainWindow;

inline constexpr const char* kSaveKeys = "Ctrl+S";
inline constexpr const char* kJournalKeys = "Ctrl+J";

// The stored form of a window request: its line states as digits, dates as YYYY-MM-DD.
journal::Request StoredRequest(const ChartRequest& request);

void InstallJournal(MainWindow& window);

}  // namespace orvane::ui
