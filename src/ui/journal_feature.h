// 卦例 in the window: 保存到卦例 (Ctrl+S) and 保存并加注… (Ctrl+Shift+S, a note asked for) keep
// the chart shown, 卦例… (Ctrl+J) opens the journal window, whose double-click brings an entry's
// inputs and chart back; 导出… and 打印… hand the chart on. Each is in 菜单 and in the output
// box's menu. The journal file is opened on the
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
inline constexpr const char* kSaveWithNoteKeys = "Ctrl+Shift+S";
inline constexpr const char* kJournalKeys = "Ctrl+J";

// The stored form of a window request: its line states as digits, dates as YYYY-MM-DD.
journal::Request StoredRequest(const ChartRequest& request);

void InstallJournal(MainWindow& window);

}  // namespace orvane::ui
