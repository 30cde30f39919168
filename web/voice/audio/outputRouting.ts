// Moving sound to the member's chosen output device. Browsers without output selection, or refusing a
// device, leave the sound on the default one.

interface OutputSelectable {
  setSinkId?: (deviceId: string) => Promise<void>;
}

export async function routeToOutput(target: object, deviceId: string): Promise<void> {
  const selectable = target as OutputSelectable;
  if (typeof selectable.setSinkId !== 'function') return;
  try {
    await selectable.setSinkId(deviceId);
  } catch {
    // The refused device is not ours to insist on.
  }
}

/** A hidden element that plays `stream` at `volume` (0 to 1) on `deviceId`. */
export async function playStreamOn(stream: MediaStream, volume: number, deviceId: string) {
  const element = new Audio();
  element.srcObject = stream;
  element.volume = Math.min(1, Math.max(0, volume));
  await routeToOutput(element, deviceId);
  await element.play();
  return element;
}

export function stopElement(element: HTMLAudioElement) {
  element.pause();
  element.srcObject = null;
}
