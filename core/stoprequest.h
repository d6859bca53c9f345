#pragma once

#include <atomic>
#include <memory>
#include <utility>

// A request to stop long work: the thread that may ask for it keeps the
// source, the work looks at a token now and then. Copies of a source and of
// its tokens share one flag. A default-made token belongs to no source and is
// never stopped. (std::stop_token is not in every standard library this code
// is built with.)
class StopToken
{
public:
    StopToken() = default;

    bool stopRequested() const { return m_flag && m_flag->load(); }
    // Whether a source could ever ask this token to stop.
    bool stopPossible() const { return m_flag != nullptr; }

private:
    friend class StopSource;
    explicit StopToken(std::shared_ptr<const std::atomic<bool>> flag)
        : m_flag(std::move(flag))
    {
    }

    std::shared_ptr<const std::atomic<bool>> m_flag;
};

class StopSource
{
public:
    StopToken token() const { return StopToken(m_flag); }
    void requestStop() const { m_flag->store(true); }
    bool stopRequested() const { return m_flag->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag = std::make_shared<std::atomic<bool>>(false);
};
