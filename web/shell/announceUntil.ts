// A window that holds no data of its own asks the main window for it by announcing itself until the data
// arrives: once at once, then on every tick, so a main window that was busy or not yet listening still hears.

/** Calls `announce` at once and every `everyMs` until `done` answers true or the returned function is called. */
export function announceUntil(announce: () => void, done: () => boolean, everyMs = 1000): () => void {
  announce();
  const timer = setInterval(() => {
    if (done()) clearInterval(timer);
    else announce();
  }, everyMs);
  return () => clearInterval(timer);
}
