// Who the style previews show: the signed-in member, with the character profile's name and picture when the
// service has them, and the member's badges with the beta tester badge.
import { memberBadges, type MemberBadge } from '../../channels/profile/badges';
import { readProfileInfo } from '../../channels/profile/profileInfo';
import { apiClient } from '../../foundation/api/apiClient';
import { authClient } from '../../foundation/auth/authSession';

export interface PreviewIdentity {
  id: string;
  name: string;
  avatar?: string;
  occupation?: string;
  badges: MemberBadge[];
}

interface SessionUser {
  id?: unknown;
  name?: unknown;
  image?: unknown;
}

const text = (value: unknown) => (typeof value === 'string' && value !== '' ? value : undefined);

/** The identity, or null without a session; a failed user info leaves the session's name and picture. */
export async function loadPreviewIdentity(): Promise<PreviewIdentity | null> {
  const session = await authClient.getSession().catch((error: unknown) => {
    console.error('Failed to load the session', error);
    return null;
  });
  const user = (session?.data?.user ?? null) as SessionUser | null;
  const id = text(user?.id);
  if (!user || !id) return null;
  const own = { id, name: text(user.name) ?? id, avatar: text(user.image) };
  try {
    const record = await apiClient.userInfo(id);
    const info = readProfileInfo(record);
    return {
      id,
      name: info.profile?.name ?? info.nickname ?? own.name,
      avatar: info.profile?.avatar ?? info.image ?? own.avatar,
      occupation: info.profile?.occupation,
      badges: memberBadges({ badges: record.badges, betaTester: true }),
    };
  } catch (error) {
    console.error('Failed to load the preview profile', error);
    return { ...own, badges: memberBadges({ betaTester: true }) };
  }
}
