#include "recording/recorder_channel.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;

RecorderFrame frame_of(std::uint32_t width) { return RecorderFrame{{}, width, 2, std::nullopt}; }

std::uint32_t width_of(const std::optional<RecorderMessage>& message) {
  return message ? std::get<RecorderFrame>(*message).width : 0;
}

TEST(RecorderChannelTest, HoldsFortyFiveMessagesInOrderAndRefusesMore) {
  auto [sender, receiver] = recorder_channel();
  for (std::uint32_t i = 1; i <= 45; ++i) EXPECT_TRUE(sender.try_send(frame_of(i))) << i;
  EXPECT_FALSE(sender.try_send(frame_of(46)));
  for (std::uint32_t i = 1; i <= 45; ++i) EXPECT_EQ(width_of(receiver.receive()), i);
  EXPECT_TRUE(sender.try_send(frame_of(47)));
}

TEST(RecorderChannelTest, AReceiveWithADeadlineTellsATimeOutFromAClosedChannel) {
  auto [sender, receiver] = recorder_channel();
  RecorderReceived timed_out = receiver.receive_until(std::chrono::steady_clock::now());
  EXPECT_FALSE(timed_out.message);
  EXPECT_FALSE(timed_out.closed);

  sender.try_send(frame_of(2));
  { RecorderSender gone = std::move(sender); }
  // What was queued still arrives, then the end.
  EXPECT_EQ(width_of(receiver.receive_until(std::chrono::steady_clock::now()).message), 2u);
  RecorderReceived closed = receiver.receive_until(std::chrono::steady_clock::now() + 1h);
  EXPECT_FALSE(closed.message);
  EXPECT_TRUE(closed.closed);
  EXPECT_FALSE(receiver.receive());
}

TEST(RecorderChannelTest, SendsFailOnceTheReceiverIsGoneEvenWhenFull) {
  auto [sender, receiver] = recorder_channel(1);
  EXPECT_TRUE(sender.try_send(frame_of(2)));
  std::thread waiting([&sender] { EXPECT_FALSE(sender.send(RecorderStop{})); });
  { RecorderReceiver gone = std::move(receiver); }
  waiting.join();
  EXPECT_FALSE(sender.try_send(frame_of(4)));
}

TEST(RecorderChannelTest, ABlockingSendWaitsForAFreeSlot) {
  auto [sender, receiver] = recorder_channel(2);
  sender.try_send(frame_of(2));
  sender.try_send(frame_of(4));
  std::thread stopping([&sender] { EXPECT_TRUE(sender.send(RecorderStop{})); });
  EXPECT_EQ(width_of(receiver.receive()), 2u);
  EXPECT_EQ(width_of(receiver.receive()), 4u);
  auto last = receiver.receive();
  ASSERT_TRUE(last);
  EXPECT_TRUE(std::holds_alternative<RecorderStop>(*last));
  stopping.join();
}

}  // namespace
}  // namespace corvane
