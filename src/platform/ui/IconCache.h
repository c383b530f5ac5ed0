#pragma once
// Painted icons, made once each. The window asks for the icons a world's interface names
// before it opens, so they are painted on a worker thread while the window and its context
// come up; anything asked for later is painted when first drawn.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/IconPainter.h"

namespace bw {

class World;

class IconCache {
  public:
    static IconCache& shared();
    ~IconCache();

    void prefetch(std::vector<std::string> names);  // paints them on a worker thread
    // The painted icon, waiting for the worker if it is on it; empty for no such icon. The
    // pixels are handed over: once on the GPU they are not needed here.
    std::unique_ptr<IconImage> take(const std::string& name);
    void clear();  // frees the pixels once they are on the GPU

    static constexpr int kSize = 96;

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::map<std::string, std::unique_ptr<IconImage>, std::less<>> painted_;
    std::vector<std::string> pending_;
    std::thread worker_;
};

// The sprite names a world's interface uses (images and button looks).
std::vector<std::string> spriteNamesIn(const World& world);

}  // namespace bw
