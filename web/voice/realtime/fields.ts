// Readers of the fields of a received frame: a field of the wrong type reads as absent.
export type Frame = Record<string, unknown>;

export const text = (value: unknown): string | undefined => (typeof value === 'string' ? value : undefined);
export const num = (value: unknown): number | undefined =>
  typeof value === 'number' && Number.isFinite(value) ? value : undefined;
export const flag = (value: unknown): boolean | undefined => (typeof value === 'boolean' ? value : undefined);
export const list = (value: unknown): unknown[] | undefined => (Array.isArray(value) ? value : undefined);
export const isFrame = (value: unknown): value is Frame =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
export const frames = (value: unknown): Frame[] => (list(value) ?? []).filter(isFrame);
export const isTextList = (value: unknown): value is string[] =>
  Array.isArray(value) && value.every((entry) => typeof entry === 'string');
export const texts = (value: unknown): string[] =>
  (list(value) ?? []).filter((item): item is string => typeof item === 'string');

/** Parses one socket frame; anything but a JSON object with a text `t` is null. */
export function parseFrame(data: unknown): (Frame & { t: string }) | null {
  if (typeof data !== 'string') return null;
  try {
    const parsed: unknown = JSON.parse(data);
    return isFrame(parsed) && typeof parsed.t === 'string' ? (parsed as Frame & { t: string }) : null;
  } catch {
    return null;
  }
}
