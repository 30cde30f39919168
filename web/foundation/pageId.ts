// One random identity per page load, so the service can tell this page's
// uploads from those of another window or an earlier load.
function makePageId(): string {
  try {
    return crypto.randomUUID();
  } catch {
    return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}${Math.random().toString(36).slice(2)}`;
  }
}

export const pageId: string = makePageId();
