// Members' feedback reports: sent with screenshots the member uploaded for "feedback", listed back to their
// author, edited by them for 15 minutes after sending and removed by them at any time (with their screenshots).
// A member sends at most one report a minute. The owner lists every report, triages it (status, title, category,
// priority, duplicate link, an internal note the reporter never sees, a reply) and deletes it; a new status or
// reply is told to the reporter as "feedback-update", and to the owners as "feedback-board". The edit window and the cooldown follow the service's own clock,
// which a test moves forward with `moveFeedbackClock`.
import { sendToMember, sendToOwners } from "./chat.mjs";
import { bad, done, notFound, readChanges } from "./replies.mjs";
import { uploadRecord, uploadsOf } from "./uploads.mjs";

const EDIT_WINDOW_MS = 15 * 60_000;
const COOLDOWN_MS = 60_000;
const kinds = ["bug", "suggestion"];
const categories = [
  "voice",
  "chat",
  "map",
  "gps",
  "mdt",
  "bodycam",
  "overlays",
  "ui",
  "performance",
  "other",
];

export const emptyFeedback = () => ({
  // Newest first; each report as the service answers it, with `userId` and the upload ids kept beside.
  reports: [],
  made: 0,
  // user id -> when the member last sent a report, on the service's clock.
  lastSent: new Map(),
  clockOffset: 0,
});

const feedbackOf = (state) => (state.feedback ??= emptyFeedback());
const now = (state) => Date.now() + feedbackOf(state).clockOffset;

const isText = (value, max) => typeof value === "string" && value.length <= max;
const isSpot = (value) =>
  value !== null &&
  typeof value === "object" &&
  Number.isFinite(value.x) &&
  Number.isFinite(value.y);

const fields = {
  kind: (value) => kinds.includes(value),
  title: (value) => isText(value, 80),
  message: (value) => isText(value, 2000) && value.trim().length >= 10,
  area: (value) => value === null || categories.includes(value),
  attachments: (value) =>
    Array.isArray(value) && value.every((id) => typeof id === "string"),
  location: (value) => value === null || isSpot(value),
  platform: (value) => isText(value, 40),
  appVersion: (value) => isText(value, 40),
};

/** The body's fields when each is known and valid, else the refusal; `required` must be present. */
function readBody(body, required) {
  if (body === null || typeof body !== "object" || Array.isArray(body))
    return { refusal: bad("the body is not an object") };
  for (const field of required)
    if (!(field in body)) return { refusal: bad(`${field} is missing`) };
  for (const [field, value] of Object.entries(body)) {
    if (!Object.hasOwn(fields, field))
      return { refusal: bad(`${field} is not a report field`) };
    if (!fields[field](value)) return { refusal: bad(`${field} is not valid`) };
  }
  return { changes: body };
}

/**
 * The refusal of attachments the member cannot attach to `reportId`: more than the purpose allows, or uploads
 * the service no longer holds for them ("attachments-gone" with the `missing` ids).
 */
function attachmentRefusal(state, member, ids, reportId) {
  const uploads = uploadsOf(state);
  const max = uploads.config.purposes.feedback?.maxPerItem ?? 0;
  if (ids.length > max) return bad("too many attachments");
  const missing = ids.filter((id) => {
    const item = uploads.items.get(id);
    const attachable =
      item?.attachedTo === null || item?.attachedTo === reportId;
    return (
      !item ||
      item.userId !== member.id ||
      item.purpose !== "feedback" ||
      !attachable
    );
  });
  return missing.length > 0
    ? { status: 409, body: { code: "attachments-gone", missing } }
    : null;
}

// Ties the uploads to the report; the ones it held before and no longer does are deleted.
function attach(state, report, ids) {
  const uploads = uploadsOf(state);
  for (const old of report.attachments)
    if (!ids.includes(old.id)) uploads.items.delete(old.id);
  for (const id of ids) uploads.items.get(id).attachedTo = report.id;
  report.attachments = ids.map((id) => uploadRecord(uploads.items.get(id)));
}

const ownReport = (state, member, id) =>
  feedbackOf(state).reports.find(
    (report) => report.id === id && report.userId === member.id,
  );

// The reporter's own copy leaves out the staff's internal note.
const answered = ({ userId, ownerNote, ...report }) => report;
const forStaff = ({ userId, ...report }) => report;

const statuses = [
  "open",
  "planned",
  "in_progress",
  "testing",
  "done",
  "wont_do",
  "duplicate",
];
const priorities = ["critical", "high", "normal", "low"];
const textOrNull = (max) => (value) => value === null || isText(value, max);

function send({ state, member, body, request }) {
  const { changes, refusal } = readBody(body, ["kind", "title", "message"]);
  if (refusal) return refusal;
  const feedback = feedbackOf(state);
  const at = now(state);
  if (at - (feedback.lastSent.get(member.id) ?? -Infinity) < COOLDOWN_MS)
    return { status: 429, body: { code: "cooldown" } };
  const ids = changes.attachments ?? [];
  const gone = attachmentRefusal(state, member, ids, null);
  if (gone) return gone;
  feedback.made += 1;
  const createdAt = new Date(at).toISOString();
  const report = {
    id: "fb-" + feedback.made,
    userId: member.id,
    kind: changes.kind,
    title: changes.title.trim(),
    message: changes.message.trim(),
    category: changes.area ?? null,
    priority: null,
    status: "open",
    statusChangedAt: null,
    createdAt,
    updatedAt: createdAt,
    editedAt: null,
    editableUntil: new Date(at + EDIT_WINDOW_MS).toISOString(),
    authorName: member.name,
    attachments: [],
    location: changes.location ?? null,
    reply: null,
    duplicateOf: null,
    ownerNote: null,
    ...(changes.platform === undefined ? {} : { platform: changes.platform }),
    ...(changes.appVersion === undefined
      ? {}
      : { appVersion: changes.appVersion }),
  };
  attach(state, report, ids);
  feedback.reports.unshift(report);
  feedback.lastSent.set(member.id, at);
  return { report: answered(report) };
}

function edit({ state, member, params, body }) {
  const report = ownReport(state, member, params.id);
  if (!report) return notFound;
  const at = now(state);
  if (at > Date.parse(report.editableUntil))
    return { status: 403, body: { code: "edit-window-closed" } };
  const { changes, refusal } = readBody(body, []);
  if (refusal) return refusal;
  if (changes.attachments) {
    const gone = attachmentRefusal(
      state,
      member,
      changes.attachments,
      report.id,
    );
    if (gone) return gone;
    attach(state, report, changes.attachments);
  }
  if (changes.kind !== undefined) report.kind = changes.kind;
  if (changes.title !== undefined) report.title = changes.title.trim();
  if (changes.message !== undefined) report.message = changes.message.trim();
  if (changes.area !== undefined) report.category = changes.area;
  if (changes.location !== undefined) report.location = changes.location;
  report.editedAt = report.updatedAt = new Date(at).toISOString();
  return { report: answered(report) };
}

function remove({ state, member, params }) {
  const report = ownReport(state, member, params.id);
  if (!report) return notFound;
  const feedback = feedbackOf(state);
  for (const attachment of report.attachments)
    uploadsOf(state).items.delete(attachment.id);
  feedback.reports = feedback.reports.filter((other) => other !== report);
  return done;
}

/** The title the reporter knows the report by: its own, else the first line of its message. */
export const reportTitle = (report) =>
  report.title || report.message.split("\n")[0].slice(0, 80);

const reportById = (state, id) =>
  feedbackOf(state).reports.find((report) => report.id === id);

function triage({ state, params, body }) {
  const report = reportById(state, params.id);
  if (!report) return notFound;
  const { changes, refusal } = readChanges(body, {
    status: (value) => statuses.includes(value),
    title: textOrNull(80),
    ownerNote: textOrNull(2000),
    reply: textOrNull(2000),
    category: (value) => value === null || categories.includes(value),
    priority: (value) => priorities.includes(value),
    duplicateOf: (value) =>
      value === null ||
      (value !== report.id && reportById(state, value) !== undefined),
  });
  if (refusal) return refusal;
  const at = new Date(now(state)).toISOString();
  const newStatus =
    changes.status !== undefined && changes.status !== report.status;
  const newReply =
    changes.reply !== undefined && changes.reply !== report.reply;
  Object.assign(report, changes, { updatedAt: at });
  if (newStatus) report.statusChangedAt = at;
  if (newStatus || newReply) {
    sendToMember(state, report.userId, {
      t: "feedback-update",
      id: report.id,
      title: reportTitle(report),
      ...(newStatus ? { status: report.status } : {}),
      ...(newReply && report.reply !== null ? { replied: true } : {}),
    });
    sendToOwners(state, { t: "feedback-board" });
  }
  return { report: forStaff(report) };
}

function discard({ state, params }) {
  const report = reportById(state, params.id);
  if (!report) return notFound;
  return remove({ state, member: { id: report.userId }, params });
}

export const routes = [
  { method: "POST", path: "/api/feedback", signedIn: true, handle: send },
  {
    method: "GET",
    path: "/api/feedback/mine",
    signedIn: true,
    handle: ({ state, member }) => ({
      reports: feedbackOf(state)
        .reports.filter((report) => report.userId === member.id)
        .map(answered),
    }),
  },
  {
    method: "PUT",
    path: "/api/feedback/mine/:id",
    signedIn: true,
    handle: edit,
  },
  {
    method: "DELETE",
    path: "/api/feedback/mine/:id",
    signedIn: true,
    handle: remove,
  },
  {
    method: "GET",
    path: "/api/feedback",
    owner: true,
    handle: ({ state }) => ({
      reports: feedbackOf(state).reports.map(forStaff),
    }),
  },
  { method: "PUT", path: "/api/feedback/:id", owner: true, handle: triage },
  { method: "DELETE", path: "/api/feedback/:id", owner: true, handle: discard },
];

export const feedbackControl = (state) => ({
  /** Every report as the service keeps it (with `userId`), newest first. */
  feedbackReports() {
    return feedbackOf(state).reports.map((report) => structuredClone(report));
  },
  /** Moves the clock of the edit window and the send cooldown forward by `ms`. */
  moveFeedbackClock(ms) {
    feedbackOf(state).clockOffset += ms;
  },
});
