// What the BOLO board and the duty panel read of the realtime store and send through it; their forms take the
// same, handed down.
import type { ChatStore } from '../voice/realtime/chatStore';

export type BoloChat = Pick<ChatStore, 'bolos' | 'createBolo' | 'clearBolo' | 'connected'>;

export type DutyChat = Pick<ChatStore, 'me' | 'dutyStatuses' | 'setDutyStatus' | 'connected'>;
