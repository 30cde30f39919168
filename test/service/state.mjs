// Everything the fake service knows, in memory. A test changes it through the
// control API; nothing survives a restart.

/** The access answer of a member the service lets in, with the legal texts accepted. */
export const allowedAccess = () => ({
  allowed: true,
  linked: true,
  appBlocked: false,
  team: null,
  robloxId: null,
  rolePreview: null,
  currentLegalVersion: '1',
  acceptedLegalVersion: '1',
});

export function createState() {
  return {
    // The signed-in member and the bearer token of their session; null when nobody is signed in.
    member: null,
    token: null,
    access: allowedAccess(),
    // "METHOD /path" -> { status, body }: routes that fail on purpose until allowed again.
    refusals: new Map(),
    // Open realtime connections of the signed-in member.
    sockets: new Set(),
  };
}
