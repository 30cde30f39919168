// Everything the fake service knows, in memory. A test changes it through the
// control API; nothing survives a restart. Sessions and accounts live in
// `state.auth` (see auth.mjs).

/**
 * The access answer of a member the service lets in, with the legal texts
 * accepted. The role preview is not kept here: the answer reports the
 * preview that runs.
 */
export const allowedAccess = () => ({
  allowed: true,
  linked: true,
  appBlocked: false,
  team: null,
  robloxId: null,
  currentLegalVersion: '1',
  acceptedLegalVersion: '1',
});

export const emptyRoles = () => ({
  // Roles as the role list answers them: id, name, color, position, permissions, deny, icon, groupId, isEveryone...
  roles: [],
  // Groups: id, name, parentId, position and their move rules and teams.
  groups: [],
  // user id -> the ids of the roles the member holds.
  memberships: new Map(),
  // What GET /api/me says beside the held roles: bypass, isAdmin, canPreviewRoles and, when a test sets it,
  // the effective `permissions` (else the grants of the held roles and the everyone role).
  me: { bypass: false, isAdmin: false, canPreviewRoles: false },
  // The ids of the roles the member may preview, and the ids of the running preview (null: none).
  previewable: [],
  preview: null,
});

// Voice tokens: the channels that refuse them (id -> { status, error text or null for no body }), the
// channels whose rooms are elsewhere than in the page (id -> url), and every token handed out, in order.
export const emptyVoice = () => ({ refusals: new Map(), urls: new Map(), tokens: [] });

export function createState() {
  return {
    access: allowedAccess(),
    roles: emptyRoles(),
    voice: emptyVoice(),
    // "METHOD /path" -> { status, body }: routes that fail on purpose until allowed again.
    refusals: new Map(),
    // Open realtime connections, each of a signed-in member; what the realtime socket keeps is in `chat`
    // (routes/chat.mjs).
    sockets: new Set(),
  };
}
