#pragma once

#include <functional>
#include <memory>

namespace quorvel::host {

// One running program per user session: a second start hands over to the first.
class SingleInstance {
public:
    enum class Claim { primary, secondary, unavailable };

    virtual ~SingleInstance() = default;
    // As primary, `onActivate` runs whenever a later start asks to be shown.
    virtual Claim claim(std::function<void()> onActivate) = 0;
    // As secondary: asks the primary to show itself. False when it did not answer.
    virtual bool activatePrimary() = 0;
};

class NullSingleInstance final : public SingleInstance {
public:
    Claim claim(std::function<void()>) override { return Claim::unavailable; }
    bool activatePrimary() override { return false; }
};

// On the session bus: owns the application id as a bus name and answers
// org.freedesktop.Application; without a session bus, every start runs on its own.
std::unique_ptr<SingleInstance> createSingleInstance();

} // namespace quorvel::host
