// A fresh folder per test and entries made from plain requests.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "journal/journal.h"

namespace orvane::testing {

inline journal::Request MakeRequest(std::string lines, std::string date, std::string matter) {
  journal::Request r;
  r.lines = std::move(lines);
  r.date = r.lunar_date = std::move(date);
  r.hour = "10";
  r.minute = "30";
  r.matter = std::move(matter);
  return r;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs SQL on a file through a connection of its own, as another program would.
inline void RawSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

class JournalFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/orvane-journal-test-XXXXXX";
    dir_ = mkdtemp(name);
    path_ = dir_ + "/journal.sqlite3";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string dir_;
  std::string path_;
};

}  // namespace orvane::testing
