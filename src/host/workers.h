// Work shared out to processes: each job runs in a copy of this process made
// when the job starts, so whatever state the program keeps in globals is the
// job's own, and hands back its result as bytes.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace ranfold::host {

// The processors this process may run on (at least 1).
unsigned processors();

// Runs a job in the worker; its result goes back to the parent.
using JobFn = std::function<std::string(std::size_t index)>;
// Runs in this process as each job ends, in the order they end. `complete`
// is false when the worker ended without handing back its whole result
// (it crashed or was killed); `result` is then what arrived.
using FinishedFn = std::function<void(std::size_t index, const std::string& result, bool complete)>;
// Called now and then while the workers run.
using IdleFn = std::function<void()>;

// Runs jobs 0 to count - 1, at most `workers` at a time. Standard output and
// error are flushed before each worker starts. An interrupt (SIGINT,
// SIGTERM, SIGHUP) ends every worker, which clean up as the signal asks
// them, waits for them all, and then ends this process as the signal asks.
void run_workers(std::size_t count, unsigned workers, const JobFn& job, const FinishedFn& finished,
                 const IdleFn& idle);

}  // namespace ranfold::host
