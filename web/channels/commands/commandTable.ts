// The chat's slash commands: each command's options in the order they are typed, and the right that makes it
// available. "move" needs a channel the member may move others to and "status" the current channel's status
// right; commands without a gate are always there.
import type { PermissionName } from '../permissions';

const SECOND = 1000;
const MINUTE = 60 * SECOND;
const DAY = 24 * 60 * MINUTE;

export type OptionType = 'user' | 'channel' | 'duration' | 'number' | 'choice' | 'text';
export type UserSource = 'members' | 'voice' | 'banned';

export interface CommandOption {
  name: string;
  type: OptionType;
  required: boolean;
  /** Durations in ms, numbers as values. */
  min?: number;
  max?: number;
  source?: UserSource;
  choices?: readonly string[];
  /** The named list of text suggestions. */
  suggest?: 'duty';
}

export type CommandGate = PermissionName | 'moveTarget' | 'channelStatus';

export interface Command {
  name: string;
  gate?: CommandGate;
  options: readonly CommandOption[];
}

const user = (source: UserSource = 'members', required = true): CommandOption => ({
  name: 'user',
  type: 'user',
  required,
  source,
});
const text = (name: string, required: boolean, suggest?: 'duty'): CommandOption => ({
  name,
  type: 'text',
  required,
  ...(suggest ? { suggest } : {}),
});
const duration = (required: boolean, min: number, max: number): CommandOption => ({
  name: 'duration',
  type: 'duration',
  required,
  min,
  max,
});

export const COMMANDS: readonly Command[] = [
  {
    name: 'timeout',
    gate: 'Timeout Members',
    options: [user(), duration(true, 10 * SECOND, 28 * DAY), text('reason', false)],
  },
  { name: 'untimeout', gate: 'Timeout Members', options: [user()] },
  {
    name: 'ban',
    gate: 'Ban Members',
    options: [user(), duration(false, MINUTE, 365 * DAY), text('reason', false)],
  },
  { name: 'unban', gate: 'Ban Members', options: [user('banned')] },
  { name: 'kick', gate: 'Kick Members', options: [user('voice')] },
  { name: 'nick', gate: 'Manage Nicknames', options: [user(), text('name', true)] },
  {
    name: 'purge',
    gate: 'Manage Messages',
    options: [{ name: 'count', type: 'number', required: true, min: 1, max: 100 }, user('members', false)],
  },
  {
    name: 'move',
    gate: 'moveTarget',
    options: [user('voice'), { name: 'channel', type: 'channel', required: true }],
  },
  { name: 'me', options: [text('action', true)] },
  { name: 'msg', options: [user(), text('message', true)] },
  { name: 'poke', options: [user()] },
  { name: 'duty', options: [text('status', false, 'duty')] },
  { name: 'bolo', gate: 'Manage BOLO', options: [text('description', true)] },
  {
    name: 'qrr',
    gate: 'Raise QRR',
    options: [{ name: 'state', type: 'choice', required: false, choices: ['off'] }],
  },
  { name: 'status', gate: 'channelStatus', options: [text('text', false)] },
];

/** What decides the gates. */
export interface CommandGates {
  can(flag: PermissionName): boolean;
  /** Some channel lets the member move others into it. */
  hasMoveTarget: boolean;
  /** The current channel lets the member set its status. */
  canSetChannelStatus: boolean;
}

export function availableCommands(gates: CommandGates): Command[] {
  return COMMANDS.filter((command) => {
    if (command.gate === undefined) return true;
    if (command.gate === 'moveTarget') return gates.hasMoveTarget;
    if (command.gate === 'channelStatus') return gates.canSetChannelStatus;
    return gates.can(command.gate);
  });
}
