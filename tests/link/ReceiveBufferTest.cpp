/*
 * Checks the link's receive buffer. Bytes appended across several deliveries come back in order
 * one at a time, and Next() returns empty once nothing is unread. Append() accepts only as many
 * bytes as fit under kCapacity and returns how many it took.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "link/ReceiveBuffer.h"

using lnk::ReceiveBuffer;

TEST(ReceiveBuffer, SecondDeliveryKeepsUnreadBytes) {
    ReceiveBuffer rx;
    const uint8_t first[] = {1, 2, 3};
    const uint8_t second[] = {4, 5};
    rx.Append(first, sizeof first);
    // The unread 2 and 3 stay ahead of the second delivery.
    EXPECT_EQ(rx.Next(), 1);
    rx.Append(second, sizeof second);
    std::vector<uint8_t> read;
    while (auto b = rx.Next()) {
        read.push_back(*b);
    }
    EXPECT_EQ(read, (std::vector<uint8_t>{2, 3, 4, 5}));
}

TEST(ReceiveBuffer, HoldsAtMost599UnreadBytes) {
    ReceiveBuffer rx;
    std::vector<uint8_t> block(400);
    std::iota(block.begin(), block.end(), 0);
    EXPECT_EQ(rx.Append(block.data(), block.size()), 400u);
    // 400 + 199 = 599, the capacity.
    EXPECT_EQ(rx.Append(block.data(), block.size()), 199u);  // cut at the limit
    EXPECT_EQ(rx.Unread(), ReceiveBuffer::kCapacity);
    for (int i = 0; i < 100; ++i) {
        (void)rx.Next();
    }
    // Reading made room again; the unread bytes move to the front intact.
    EXPECT_EQ(rx.Append(block.data(), block.size()), 100u);
    // Bytes 0 to 99 were read, so the oldest unread byte is block[100], whose iota value is 100.
    EXPECT_EQ(rx.Next(), 100);
    rx.Clear();
    EXPECT_FALSE(rx.Next());
}
