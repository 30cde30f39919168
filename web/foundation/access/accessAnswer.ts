// What the service's access answer means to the app: whether it may be used,
// why not, which legal texts are in force and whether a role preview runs.

export interface PreviewRole {
  id: string | number;
  name: string;
  /** 24-bit RGB. */
  color: number;
  /** An image address, a short text such as an emoji, or null. */
  icon: string | null;
}

export interface RolePreview {
  roles: PreviewRole[];
}

export interface AccessInfo {
  allowed: boolean;
  linked: boolean;
  appBlocked: boolean;
  team: string | null;
  rolePreview: RolePreview | null;
}

export interface LegalState {
  accepted: string | null;
  current: string;
}

export interface AccessReading {
  info: AccessInfo;
  robloxId: string | null;
  /** Absent when the answer names no legal version: the known state stays. */
  legal?: LegalState;
}

const textOrNull = (value: unknown) => (typeof value === 'string' ? value : null);

function rolePreviewOf(value: unknown): RolePreview | null {
  if (typeof value !== 'object' || value === null) return null;
  return Array.isArray((value as { roles?: unknown }).roles) ? (value as RolePreview) : null;
}

/** Reads an answer; anything but a JSON object is no answer at all. */
export function readAccessAnswer(answer: unknown): AccessReading | null {
  if (typeof answer !== 'object' || answer === null || Array.isArray(answer)) return null;
  const fields = answer as Record<string, unknown>;
  const reading: AccessReading = {
    info: {
      allowed: Boolean(fields.allowed),
      linked: Boolean(fields.linked),
      appBlocked: Boolean(fields.appBlocked),
      team: textOrNull(fields.team),
      rolePreview: rolePreviewOf(fields.rolePreview),
    },
    robloxId: textOrNull(fields.robloxId),
  };
  if (typeof fields.currentLegalVersion === 'string') {
    reading.legal = {
      accepted: textOrNull(fields.acceptedLegalVersion),
      current: fields.currentLegalVersion,
    };
  }
  return reading;
}

/**
 * A refusal that names no reason, as the realtime service's notice is. Linked
 * stays true so that it shows the generic restricted screen, not the one
 * asking for a link; a running role preview stays shown.
 */
export function denyAccess(previous: AccessInfo | null): AccessInfo {
  return {
    allowed: false,
    linked: true,
    appBlocked: false,
    team: null,
    rolePreview: previous?.rolePreview ?? null,
  };
}

/** The member still has to accept the legal texts in force. */
export function legalAcceptancePending(legal: LegalState | null, acceptedNow: string | null): boolean {
  return legal !== null && legal.accepted !== legal.current && acceptedNow !== legal.current;
}

/** A role's colour as "#" and six lower-case hex digits. */
export function roleColor(color: number): string {
  return '#' + (color & 0xffffff).toString(16).padStart(6, '0');
}
