// 卦例 in the window: 保存到卦例 (Ctrl+S) and 保存并加注… (Ctrl+Shift+S, a note asked for) keep
// the chart shown, 卦例… (Ctrl+J) opens the journal window, whose double-click brings an entry's
// inputs and chart back; 导出… and 打印… hand the chart on. Each is in 菜单 and in the output
// box's menu. The journal file is opened on the first save or opening, never at window start.
// A save runs on a thread of its own: a note says when it waits for another program's write,
// and when it is done.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "chart/chart.h"
#include "journal/journal.h"
#include "place/cast_time.h"

namespace orvane::ui {

class MainWindow;

inline constexpr const char* kSaveKeys = "Ctrl+S";
inline constexpr const char* kSaveWithNoteKeys = "Ctrl+Shift+S";
inline constexpr const char* kJournalKeys = "Ctrl+J";

// The kept cast of a window's chart: `given` as the boxes give it, `made` after the request
// steps moved it, cast with `settings` (the zone and place). The CLI keeps the same value for
// the same cast (cli/journal_save.cpp).
journal::KeptCast WindowKeptCast(const ChartRequest& given, const ChartRequest& made,
                                 const CastSettings& settings);

void InstallJournal(MainWindow& window);

}  // namespace orvane::ui
