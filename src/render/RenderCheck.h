#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A check of a render's bytes, written beside it by the renderer, that tells a render whose
// samples were damaged since (a bad sector, a crash of the file system) from the one written.
// Not proof against anyone who means to forge a render: the folder is the player's alone.
class RenderCheck {
  public:
    void Add(std::string_view bytes);
    // 16 hexadecimal digits.
    std::string Text() const;

  private:
    void AddByte(char c);
    void Mix(uint64_t word);
    static uint64_t Mixed(uint64_t state, uint64_t word);

    uint64_t lanes_[2] = {0, 0};
    uint64_t words_ = 0;
    uint64_t pending_ = 0;
    int pendingBytes_ = 0;
    uint64_t length_ = 0;
};
