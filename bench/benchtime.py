"""Timing shared by the comparison scripts written in Python."""
import statistics
import time


def timed(fn, runs, setup=None, pick=statistics.median):
    """The median (or what pick makes of them: min for the best) wall-clock time of `runs`
    calls of fn, in seconds; setup (untimed) runs before each call."""
    times = []
    for _ in range(runs):
        if setup:
            setup()
        t = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t)
    return pick(times)
