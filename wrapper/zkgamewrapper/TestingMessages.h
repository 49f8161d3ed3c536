// The desktop's testing messages, shown one at a time in the "message" overlay.
#pragma once

#include <cstddef>
#include <string>

namespace brindlecove::zkgamewrapper {

/// The host's desktop stand-ins for adverts and game services often come together (a level's end
/// asks for its advert and grants its achievement at once). One panel shows them, so a message that
/// comes while another is on screen waits until the player has closed that one.
///   TestingMessages::show("Achievement granted with id:\n...");
class TestingMessages {
public:
    TestingMessages() = delete;
    static void show(const std::string& text);
    /// How many wait behind the one on screen.
    static size_t waiting();
};

}  // namespace brindlecove::zkgamewrapper
