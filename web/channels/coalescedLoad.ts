// A load that runs at most once at a time: a call while it runs joins it and asks for one more pass after
// it, so a burst of calls ends in a single extra pass.
export function coalescedLoad(pass: () => Promise<void>, stopped: () => boolean): () => Promise<void> {
  let running: Promise<void> | null = null;
  let again = false;
  return () => {
    if (running) {
      again = true;
      return running;
    }
    running = (async () => {
      do {
        again = false;
        await pass();
      } while (again && !stopped());
      running = null;
    })();
    return running;
  };
}
