#pragma once

namespace mail::detail {

// GMime is set up once per process, whichever thread reaches it first.
void ensureGMime();

}  // namespace mail::detail
