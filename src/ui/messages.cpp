/*
 * Turns the English text of a journal or place error into Chinese by searching it for known
 * fragments, with one table for each of the two sources. Both tables go through the same lookup,
 * which takes the first entry whose fragment occurs in the message. When none does, the caller
 * falls back on a general sentence, so the English wording itself is not passed on. Journal
 * messages also get their path back at the end.
 */
#include "ui/messages.h"

#include <array>
#include <string_view>

namespace orvane::ui {
namespace {

struct Told {
  std::string_view english;  // a part of the core's message that names its kind
  // UTF-8, ended by a null; must not be null itself, since Find returns null for "no match".
  const char* chinese;
};

// The most telling part first: a message naming several (a write refused as read-only) is told
// by the first found.
constexpr std::array kJournalTexts{
    Told{"is read-only and needs its format brought up to date",
         "卦例文件是只读的，且须先更新格式才能打开"},
    Told{"read-only", "卦例文件是只读的（文件或其所在文件夹不可写），不能修改"},
    Told{"the disk is full", "磁盘已满"},
    Told{"locked for too long", "另一个程序锁住卦例文件太久"},
    Told{"is damaged", "卦例文件已损坏"},
    Told{"not an Orvane journal", "这不是 Orvane 的卦例文件"},
    Told{"is not a journal", "这不是卦例文件"},
    Told{"newer Orvane", "卦例文件由较新版本的 Orvane 写成，本程序无法打开"},
    Told{"is not a regular file", "卦例路径不是普通文件"},
    Told{"cannot be opened", "无法打开卦例文件（请检查文件夹是否存在且可写）"},
    Told{"cannot open", "无法打开卦例文件"},
    Told{"cannot be read", "无法读取卦例文件"},
    Told{"cannot be examined", "无法读取卦例文件"},
    Told{"an I/O error", "读写卦例文件时出错"},
    Told{"path is empty", "卦例文件的路径为空"},
    Told{"makes no chart", "这些输入排不出卦"},
    Told{"is ambiguous", "卦例编号不唯一，请多写几位"},
    Told{"no deleted entry", "没有这个已删除的卦例"},
    Told{"no entry", "没有这个卦例"},
    Told{"an entry ID is", "卦例编号应为 4 到 36 位十六进制数字"},
    Told{"unknown outcome", "没有这种应验结果"},
    // The user-text rule's refusals (text/user_text.h), whatever field they name.
    Told{"holds a control character", "含有控制字符（如转义符或双向控制符），未保存"},
    Told{"holds a line break other than LF", "含有换行以外的分行符（如回车符），未保存"},
    Told{"holds a line break or a tab", "只能写一行，不能含换行或制表符，未保存"},
    Told{"is not valid UTF-8", "含有无效的 UTF-8 字节，未保存"},
};

constexpr std::array kPlaceTexts{
    Told{"solar time is known for", "真太阳时只能用于 1901—2048 年、经度 -180 至 180"},
    Told{"solar time needs", "真太阳时须先选地点或经度"},
    Told{"not a valid date and time", "所选时区中没有这个日期时间"},
};

// N is deduced, so tables of different lengths share this search and an added entry needs no count
// changed.
template <std::size_t N>
const char* Find(const std::array<Told, N>& texts, std::string_view message) {
  for (const Told& t : texts) {
    if (message.find(t.english) != std::string_view::npos) {
      return t.chinese;
    }
  }
  return nullptr;
}

// The path a journal message begins with ("journal PATH: ..."), or empty.
QString PathOf(std::string_view message) {
  constexpr std::string_view kLead = "journal ";
  if (message.substr(0, kLead.size()) != kLead) {
    return {};
  }
  // For "journal /a.db: the disk is full" the lead takes 8 characters and the colon is at 13, so
  // the path is the 5 characters "/a.db". A colon without a space after it, as in "C:\a.db", does
  // not end the path.
  const std::size_t end = message.find(": ", kLead.size());
  if (end == std::string_view::npos) {
    return {};
  }
  const std::string_view path = message.substr(kLead.size(), end - kLead.size());
  return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

}  // namespace

QString JournalMessage(const std::string& message, bool storage) {
  const char* told = Find(kJournalTexts, message);
  // `storage` matters only when no fragment matched.
  QString text = told != nullptr ? QString::fromUtf8(told)
                 : storage       ? QStringLiteral("卦例文件读写出错")
                                 : QStringLiteral("卦例的输入有误");
  // The example in PathOf becomes "磁盘已满：/a.db"; without a path no colon is added.
  if (const QString path = PathOf(message); !path.isEmpty()) {
    text += QStringLiteral("：") + path;
  }
  return text;
}

QString JournalMessage(const journal::Error& error) {
  return JournalMessage(error.what(), error.kind() == journal::Error::Kind::kStorage);
}

QString PlaceMessage(const std::string& message) {
  const char* told = Find(kPlaceTexts, message);
  return told != nullptr ? QString::fromUtf8(told) : QStringLiteral("地点或时区无法换算这个时间");
}

}  // namespace orvane::ui
