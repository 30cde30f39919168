#include "nimbra/byte_answers.h"

#include <gtest/gtest.h>

namespace nimbra {
namespace {

TEST(ByteAnswers, LargeAnswersComeInOneTimePieces) {
  ByteAnswers answers;
  std::size_t size = 2 * ByteAnswers::kPieceBytes + 5;
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13);
  auto tokens = answers.put(bytes);
  ASSERT_EQ(tokens.size(), 3u);
  Bytes joined;
  for (const auto& token : tokens) {
    auto piece = answers.take(token);
    ASSERT_TRUE(piece);
    joined.insert(joined.end(), piece->bytes->begin() + piece->offset,
                  piece->bytes->begin() + piece->offset + piece->length);
    EXPECT_FALSE(answers.take(token));
  }
  EXPECT_EQ(joined, bytes);

  auto empty = answers.put({});
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(answers.take(empty[0])->length, 0u);
  EXPECT_FALSE(answers.take("0123456789abcdef0123456789abcdef"));
}

}  // namespace
}  // namespace nimbra
