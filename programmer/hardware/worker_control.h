// What the progress window needs of the running worker: a way to ask it to
// stop.  The worker frame implements it; the request is a flag that the
// hardware layer looks at before every line call and wait of the worker's
// sequence (line_stop.h), so asking twice, or asking a worker that has
// already finished, has no further effect.
#pragma once

namespace brennik {

class WorkerControl {
public:
    virtual ~WorkerControl() = default;
    // Asks the worker to stop where it stands (safe from any thread).
    virtual void Terminate() = 0;
};

}  // namespace brennik
