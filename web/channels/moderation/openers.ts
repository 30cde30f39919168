// What other parts of the program open: the user menu, the nickname dialog, the two report dialogs and the ban
// reason prompt. Each is one page-wide request that the layout's moderation layer shows.
import { createSignal } from 'solid-js';
import type { ChatMessage } from '../../voice/realtime/chatStore';
import type { MoveEntry } from '../sidebar/moveEntries';

export interface MenuUser {
  userId: string;
  name: string;
  avatar?: string;
}

export interface UserMenuRequest {
  user: MenuUser;
  x: number;
  y: number;
  /** The voice channel the member was shown in; the chat passes none. */
  channelId?: string;
  /** The members moved together with this one. */
  group?: MoveEntry[];
}

const [userMenuRequest, setUserMenuRequest] = createSignal<UserMenuRequest | null>(null);
const [nicknameTarget, setNicknameTarget] = createSignal<{ userId: string; name: string } | null>(null);
const [reportedUser, setReportedUser] = createSignal<Required<MenuUser> | null>(null);
const [reportedMessage, setReportedMessage] = createSignal<ChatMessage | null>(null);

export { userMenuRequest, nicknameTarget, reportedUser, reportedMessage };

export const openUserMenu = (request: UserMenuRequest) => setUserMenuRequest(request);
export const closeUserMenu = () => setUserMenuRequest(null);
export const openNicknameDialog = (target: { userId: string; name: string }) =>
  setNicknameTarget({ ...target });
export const closeNicknameDialog = () => setNicknameTarget(null);
export const openReportUser = (user: MenuUser) => setReportedUser({ avatar: '', ...user });
export const closeReportUser = () => setReportedUser(null);
/** The message report dialog shows the message given, or closes for none. */
export const openMessageReport = (message: ChatMessage | null) => setReportedMessage(message);

interface BanQuestion {
  name: string;
  answer: (reason: string | null) => void;
}

const [banQuestion, setBanQuestion] = createSignal<BanQuestion | null>(null);
export { banQuestion };

/** Asks for an optional ban reason: the text entered, or null when the member cancels. */
export function askBanReason(name: string): Promise<string | null> {
  banQuestion()?.answer(null);
  return new Promise((resolve) =>
    setBanQuestion({
      name,
      answer: (reason) => {
        setBanQuestion(null);
        resolve(reason);
      },
    }),
  );
}
