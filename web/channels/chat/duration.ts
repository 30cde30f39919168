// Remaining times as the chat shows them (timeouts, and the moderation commands' answers).
const pad = (value: number) => String(value).padStart(2, '0');

/** A remaining time in seconds as "45s", "4:05", "2 h 07 min" or "3 d 4 h"; a started second counts whole. */
export function formatDuration(seconds: number): string {
  const total = Math.max(0, Math.ceil(seconds));
  if (total < 60) return `${total}s`;
  if (total < 3600) return `${Math.floor(total / 60)}:${pad(total % 60)}`;
  if (total < 86_400) return `${Math.floor(total / 3600)} h ${pad(Math.floor((total % 3600) / 60))} min`;
  return `${Math.floor(total / 86_400)} d ${Math.floor((total % 86_400) / 3600)} h`;
}
