#pragma once
// Counts the allocations made by the calling thread while counting is on (this test binary replaces the
// global operator new for it).
namespace alloccount {
void Start();
// Stops counting and returns the allocations since Start().
long Stop();
}  // namespace alloccount
