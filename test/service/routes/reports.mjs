// The moderators' queue of reported chat messages and members. A report is open until a moderator dismisses
// it, resolves it (a member report) or removes its message (every report of that message becomes "removed");
// reopening makes it open again. Every change is pushed as "report" to the members who manage messages.
import { randomUUID } from 'node:crypto';
import { authStateOf } from '../auth.mjs';
import { permissionMask } from '../rights.mjs';
import { sendToMember } from './chat.mjs';
import { bad, done, notFound } from './replies.mjs';
import { holdsRight } from './roles.mjs';

const MANAGE_MESSAGES = BigInt(permissionMask(['Manage Messages']));
const STATUSES = {
  message: ['open', 'dismissed', 'removed'],
  user: ['open', 'dismissed', 'resolved'],
};

/** The reports of both kinds, oldest first; kept with the rest of the moderation state. */
export const emptyReports = () => ({ message: [], user: [] });

const userOf = (state, id) => authStateOf(state).users.get(id);

function tellModerators(state, frame) {
  for (const user of authStateOf(state).users.values()) {
    if (holdsRight(state, user, MANAGE_MESSAGES)) sendToMember(state, user.id, { t: 'report', ...frame });
  }
}

const opened = (member, report) => ({
  id: randomUUID(),
  ...report,
  reporterName: member.name,
  createdAt: new Date().toISOString(),
  status: 'open',
  resolvedBy: null,
});

/** Files a report on a sent chat message ({ room, userId, ts, content, gif }). */
export function fileMessageReport(state, reports, member, messageId, message, report) {
  const author = userOf(state, message.userId);
  reports.message.push(
    opened(member, {
      messageId,
      room: message.room,
      authorName: author?.name ?? message.userId,
      authorAvatar: author?.image ?? null,
      messageTs: new Date(message.ts).toISOString(),
      content: message.content ?? '',
      gifUrl: message.gif?.url ?? null,
      ...report,
    }),
  );
  tellModerators(state, { kind: 'message', new: true });
}

export function fileUserReport(state, reports, member, targetId, report) {
  const target = userOf(state, targetId);
  reports.user.push(
    opened(member, { targetId, targetName: target.name, targetAvatar: target.image ?? null, ...report }),
  );
  tellModerators(state, { kind: 'user', new: true });
}

/** Marks every open report of a removed message "removed" by `member`. */
export function closeReportsOfMessage(state, reports, member, messageId) {
  const open = reports.message.filter((report) => report.messageId === messageId && report.status === 'open');
  for (const report of open) Object.assign(report, { status: 'removed', resolvedBy: member.name });
  if (open.length > 0) tellModerators(state, { kind: 'message' });
}

function list(reports, kind, url) {
  const filter = url.searchParams.get('status');
  if (filter !== 'open' && filter !== 'closed') return bad('status is "open" or "closed"');
  return {
    reports: reports[kind]
      .filter((report) => (report.status === 'open') === (filter === 'open'))
      .toReversed(),
  };
}

function update(state, reports, member, kind, id, body) {
  if (!STATUSES[kind].includes(body?.status)) return bad('status is one of ' + STATUSES[kind]);
  const report = reports[kind].find((entry) => entry.id === id);
  if (!report) return notFound;
  Object.assign(report, {
    status: body.status,
    resolvedBy: body.status === 'open' ? null : member.name,
  });
  tellModerators(state, { kind });
  return done;
}

/** The list and status routes of both kinds over the reports `reportsOf` finds in the state. */
export function reportRoutes(reportsOf) {
  const routesOf = (kind, path) => [
    {
      method: 'GET',
      path,
      right: 'Manage Messages',
      handle: ({ state, url }) => list(reportsOf(state), kind, url),
    },
    {
      method: 'PUT',
      path: path + '/:id',
      right: 'Manage Messages',
      handle: ({ state, member, params, body }) =>
        update(state, reportsOf(state), member, kind, params.id, body),
    },
  ];
  return [...routesOf('message', '/api/reports'), ...routesOf('user', '/api/user-reports')];
}
