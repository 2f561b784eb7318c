// A value made on another thread for the next taker to adopt, once: the
// taker waits for a job still running, and makes its own when the job was
// dropped, failed, or made the value for another key.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace shelfy {

template <typename T, typename Key = int>
class MadeAhead {
 public:
  // The returned job makes the value wherever it runs; a job that never
  // runs leaves the taker to make its own.
  std::function<void()> Offer(Key key, std::function<T()> make) {
    auto promise = std::make_shared<std::promise<T>>();
    {
      const std::lock_guard lock(m_mutex);
      m_value = promise->get_future();
      m_key = std::move(key);
    }
    return [promise, make = std::move(make)] {
      try {
        promise->set_value(make());
      } catch (...) {
        // The taker sees a broken promise.
      }
    };
  }

  // The value offered for this key; one for another key stays for its taker.
  std::optional<T> Take(const Key& key) {
    std::future<T> value;
    {
      const std::lock_guard lock(m_mutex);
      if (!m_value.valid() || !(m_key == key)) return std::nullopt;
      value = std::move(m_value);
    }
    try {
      return value.get();
    } catch (const std::future_error&) {
      return std::nullopt;
    }
  }

 private:
  std::mutex m_mutex;
  std::future<T> m_value;
  Key m_key{};
};

}  // namespace shelfy
