#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/clapapi/ClapApi.h"
#include "kit/params/ParamSet.h"
#include "kit/plugin/EditBacklog.h"
#include "kit/plugin/EditEventQueue.h"
#include "kit/plugin/HistoryPort.h"
#include "kit/plugin/ParameterPort.h"

namespace kit {

// The editor's edits of the parameters: each value is stored in the set at once and reaches
// the host in its order, straight away through a host that takes edits on the main thread,
// else through the queue that process and the parameters flush drain. Edits that find the
// queue full wait in a backlog on the main thread. Every gesture is a change bracket of the
// history; values are written and read as texts the way the product displays them.
//
// Threads: drain runs on whichever thread runs process or the parameters flush; everything
// else on the main thread.
class ParameterEdits final : public ParameterPort {
public:
    // What the edits need of the plug-in that owns them.
    class Owner {
    public:
        virtual ParamSpec displaySpec(const ParamSpec& spec) const = 0;
        virtual const ParameterActivity* parameterActivity() const = 0;
        // Main thread, after each value edit: the product's latency may have moved with it.
        virtual void noteLatencyChange() = 0;
        // The draining thread, without allocating or locking: edits wait in the backlog and
        // the main thread should come to move them on (through moveBacklog).
        virtual void askForMainThread() = 0;

    protected:
        ~Owner() = default;
    };

    ParameterEdits(Owner& owner, ParamSet& params, HistoryPort& history, const clap_host* host)
        : owner_(owner), params_(params), history_(history), host_(host) {}
    ParameterEdits(const ParameterEdits&) = delete;
    ParameterEdits& operator=(const ParameterEdits&) = delete;

    const ParamSet& params() const override { return params_; }
    void beginGesture(std::uint32_t id) override;
    void setParameter(std::uint32_t id, double value) override;
    void endGesture(std::uint32_t id) override;
    bool setParameterFromText(std::uint32_t id, std::string_view text) override;
    std::string formatParameter(const ParamSpec& spec, double value) const override;
    std::optional<double> parseParameter(const ParamSpec& spec, std::string_view text) const override;
    ParamSpec displaySpec(const ParamSpec& spec) const override { return owner_.displaySpec(spec); }
    const ParameterActivity* parameterActivity() const override { return owner_.parameterActivity(); }
    bool populateHostMenu(std::uint32_t id, const clap_context_menu_builder& builder) const override;
    bool performHostMenu(std::uint32_t id, clap_id action) const override;

    // Hands the queued edits to out, in order (out may be null: they are dropped). Neither
    // allocates nor locks.
    void drain(const clap_output_events* out);
    // Main thread, for a flush the host makes while the plug-in is inactive: no process call
    // will drain soon, so the backlog's edits go too as far as the queue takes them.
    void drainWithBacklog(const clap_output_events* out);
    // Main thread: edits that waited for room move into the queue, and the host is asked to
    // flush them.
    void moveBacklog();

private:
    void queueEdit(EditKind kind, std::uint32_t id, double value);

    Owner& owner_;
    ParamSet& params_;
    HistoryPort& history_;
    const clap_host* host_;
    EditEventQueue queue_;
    EditBacklog backlog_;                     // main thread
    std::atomic<bool> backlogWaiting_{false}; // the backlog holds edits
};

} // namespace kit
