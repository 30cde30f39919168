// What the chat view opens that other parts of the program draw: the user menu, the profile card, the
// report dialog and the removal of a message, and the name renderer of profile name styles.
import type { Component } from 'solid-js';
import type { ChatMessage } from '../../voice/realtime/chatStore';

export interface ChatUser {
  userId: string;
  name: string;
  avatar: string;
}

export interface ChatOpeners {
  userMenu?: (user: ChatUser, event: MouseEvent) => void;
  profileCard?: (user: ChatUser, event: MouseEvent) => void;
  report?: (message: ChatMessage) => void;
  /** Removes the message at once: the view has asked already where it asks. */
  remove?: (message: ChatMessage) => void;
  /** Draws a sender's name in their profile name style; `colors` is false where the role colour wins. */
  NameText?: Component<{ name: string; style: unknown; colors: boolean; color: string }>;
}
