#include "text/piece_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace orvane {
namespace {

// Pieces of every length from 0 to 40, then one far longer than the buffer: what reaches the
// string is exactly the pieces in order, after what it held before.
TEST(PieceWriter, PiecesOfEveryLengthArriveInOrder) {
  std::string out = "kept:";
  std::string expected = out;
  PieceWriter w(out);
  for (int round = 0; round < 40; ++round) {
    for (std::size_t n = 0; n <= 40; ++n) {
      const std::string piece(n, static_cast<char>('a' + (n + round) % 26));
      w.Put(piece);
      expected += piece;
      w.Put('|');
      expected += '|';
    }
  }
  const std::string huge(5000, 'z');
  w.Put(huge);
  expected += huge;
  w.Put("end");
  expected += "end";
  w.Flush();
  EXPECT_EQ(out, expected);
}

TEST(PieceWriter, NumbersAndTheFlushPoint) {
  std::string out;
  PieceWriter w(out);
  for (const int n : {0, 7, 10, 99, 1901, -1, INT_MAX, INT_MIN}) {
    w.PutNumber(n);
    w.Put(',');
  }
  EXPECT_EQ(out, "");  // nothing before Flush while the buffer holds it all
  w.Flush();
  EXPECT_EQ(out, "0,7,10,99,1901,-1,2147483647,-2147483648,");
  // Numbers near the buffer's end go whole into the next buffer.
  out.clear();
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    w.Put("ab");
    w.PutNumber(-123456789 - i);
    expected += "ab" + std::to_string(-123456789 - i);
  }
  w.Flush();
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace orvane
