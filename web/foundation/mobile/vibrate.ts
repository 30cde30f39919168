// A short buzz where the phone offers vibration; browsers without it, or that refuse it, simply stay still.
export function vibrate(pattern: number | number[]): void {
  try {
    navigator.vibrate?.(pattern);
  } catch {
    // Some browsers throw instead of refusing quietly; a missing buzz changes nothing.
  }
}
