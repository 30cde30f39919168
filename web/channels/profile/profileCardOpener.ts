// The page's one profile card: any list or row that shows a member asks for it here, and the layout's host
// shows it.
import { createSignal } from 'solid-js';

export interface CardUser {
  userId: string;
  name: string;
  avatar?: string;
}

export interface CardStatus {
  muted: boolean;
  deafened: boolean;
  speaking: boolean;
}

export interface ProfileCardRequest {
  user: CardUser;
  status?: CardStatus;
  x: number;
  y: number;
}

const [profileCardRequest, setProfileCardRequest] = createSignal<ProfileCardRequest | null>(null);
export { profileCardRequest };

export const openProfileCard = (request: ProfileCardRequest) => setProfileCardRequest({ ...request });
export const closeProfileCard = () => setProfileCardRequest(null);

/** The card of a member clicked in the sidebar, with their voice state there. */
export const openMemberCard = (
  member: { identity: string; name: string; avatar: string },
  event: MouseEvent,
  status: CardStatus,
) =>
  openProfileCard({
    user: { userId: member.identity, name: member.name, avatar: member.avatar },
    status,
    x: event.clientX,
    y: event.clientY,
  });

/** The card of a member clicked in the chat. */
export const openChatCard = (user: CardUser, event: MouseEvent) =>
  openProfileCard({ user, x: event.clientX, y: event.clientY });
