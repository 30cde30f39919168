/** Waits, within a bound, for `check` (sync or async) to give a truthy value and answers it. */
export async function eventually(check, what, within = 60_000) {
  const deadline = Date.now() + within;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}
