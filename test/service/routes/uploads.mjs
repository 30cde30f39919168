// Uploaded images and profile banners. The service takes an image as the raw body of POST /api/uploads (its
// type in Content-Type, the purpose and the page in the query) and keeps its bytes; GET /api/uploads/:id
// answers them whole or as a thumbnail (the same bytes here), GET /api/banners/:id the bytes of the upload a
// banner was approved from; DELETE /api/uploads/:id removes one for its uploader or the owner. The image type is
// judged by the bytes, whatever Content-Type says; what holds uploads (a feedback report) takes at most the
// purpose's `maxPerItem`. A refusal names its reason in `error`, with `retryIn` (seconds) for a wait. The owner
// lists every upload, newest first in pages of `UPLOAD_PAGE_SIZE` (older than `before`, a `createdAt`), only the
// new ones or all, and marks them viewed or new again.
import { randomUUID } from "node:crypto";
import { authStateOf } from "../auth.mjs";
import { reportTitle } from "./feedback.mjs";
import { meOf } from "./roles.mjs";
import { bad, done, notFound } from "./replies.mjs";

const MIB = 1024 * 1024;
export const UPLOAD_PAGE_SIZE = 24;

export const emptyUploads = () => ({
  config: {
    enabled: true,
    maxBytes: 8 * MIB,
    purposes: {
      banner: { maxPerItem: 1 },
      report: { maxPerItem: 4 },
      feedback: { maxPerItem: 4 },
    },
  },
  // id -> { id, purpose, page, type, size, width, height, userId, bytes, attachedTo, createdAt, reviewedAt };
  // `attachedTo` names what holds it, or null.
  items: new Map(),
  // banner id -> upload id
  banners: new Map(),
  // The refusal the next upload gets: { error, status, retryIn }.
  nextFailure: null,
  // "GET path?query" -> how many times it was asked for.
  requests: new Map(),
  // When the last upload was made: each one is made later than the one before, so a page never splits a tie.
  lastCreated: 0,
});

export const uploadsOf = (state) => (state.uploads ??= emptyUploads());

// The image types the service reads, by their first bytes.
const signatures = [
  {
    type: "image/png",
    matches: (b) =>
      b.subarray(0, 8).equals(Buffer.from("89504e470d0a1a0a", "hex")),
  },
  {
    type: "image/jpeg",
    matches: (b) => b.subarray(0, 3).equals(Buffer.from("ffd8ff", "hex")),
  },
  {
    type: "image/gif",
    matches: (b) =>
      ["GIF87a", "GIF89a"].includes(b.subarray(0, 6).toString("latin1")),
  },
  {
    type: "image/webp",
    matches: (b) =>
      b.subarray(0, 4).toString("latin1") === "RIFF" &&
      b.subarray(8, 12).toString("latin1") === "WEBP",
  },
];

const imageTypeOf = (bytes) =>
  signatures.find((signature) => signature.matches(bytes))?.type ?? null;

// The pixel size a PNG or GIF names in its header; null for other types and for a header cut short.
function pixelSize(bytes, type) {
  if (type === "image/png" && bytes.length >= 24)
    return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
  if (type === "image/gif" && bytes.length >= 10)
    return [bytes.readUInt16LE(6), bytes.readUInt16LE(8)];
  return [null, null];
}

/** The record of an upload as the service answers it. */
export const uploadRecord = ({ id, purpose, type, size }) => ({
  id,
  purpose,
  type,
  size,
  status: "pending",
});

const refusal = (status, error, retryIn) => ({
  status,
  body: { error, ...(retryIn === undefined ? {} : { retryIn }) },
});

const failureStatus = {
  "not-an-image": 415,
  "too-large": 413,
  "rate-limited": 429,
  "storage-full": 507,
  "uploads-disabled": 403,
};

// The service reads an upload's bytes up to this; the configured limit below it gives the member's refusal.
const maxReadBytes = 64 << 20;

function count(uploads, url) {
  const key = "GET " + url.pathname + url.search;
  uploads.requests.set(key, (uploads.requests.get(key) ?? 0) + 1);
}

function upload({ state, request, url, member, body: bytes }) {
  const uploads = uploadsOf(state);
  const { config } = uploads;
  if (!config.enabled) return refusal(403, "uploads-disabled");
  if (uploads.nextFailure) {
    const { error, status, retryIn } = uploads.nextFailure;
    uploads.nextFailure = null;
    return refusal(status, error, retryIn);
  }
  const purpose = url.searchParams.get("purpose") ?? "";
  if (!Object.hasOwn(config.purposes, purpose))
    return refusal(400, "unknown-purpose");
  if (bytes.length > config.maxBytes) return refusal(413, "too-large");
  const type = imageTypeOf(bytes);
  if (!type) return refusal(415, "not-an-image");
  const page = url.searchParams.get("page");
  const [width, height] = pixelSize(bytes, type);
  uploads.lastCreated = Math.max(Date.now(), uploads.lastCreated + 1);
  const item = {
    id: randomUUID(),
    purpose,
    page,
    type,
    size: bytes.length,
    width,
    height,
    userId: member.id,
    bytes,
    attachedTo: null,
    createdAt: new Date(uploads.lastCreated).toISOString(),
    reviewedAt: null,
  };
  uploads.items.set(item.id, item);
  return { upload: uploadRecord(item) };
}

function remove({ state, params, member }) {
  const uploads = uploadsOf(state);
  const item = uploads.items.get(params.id);
  if (!item) return notFound;
  if (item.userId !== member.id && !meOf(state, member).bypass)
    return { status: 403, body: { code: "forbidden" } };
  uploads.items.delete(item.id);
  return done;
}

function image({ state, params, url }) {
  const uploads = uploadsOf(state);
  count(uploads, url);
  const item = uploads.items.get(params.id);
  return item ? { status: 200, bytes: item.bytes, type: item.type } : notFound;
}

function banner({ state, params, url }) {
  const uploads = uploadsOf(state);
  count(uploads, url);
  const item = uploads.items.get(uploads.banners.get(params.id));
  return item ? { status: 200, bytes: item.bytes, type: item.type } : notFound;
}

function totalsOf(uploads) {
  const items = [...uploads.items.values()];
  return {
    count: items.length,
    bytes: items.reduce((sum, item) => sum + item.size, 0),
    unreviewed: items.filter((item) => item.reviewedAt === null).length,
  };
}

// What holds the upload: the report it is attached to, or the banner approved from it.
function placeOf(state, uploads, item) {
  if (item.purpose === "banner") {
    const banner = [...uploads.banners].find(
      ([, uploadId]) => uploadId === item.id,
    );
    return { refId: banner?.[0] ?? null, refTitle: null };
  }
  const report = state.feedback?.reports.find(
    (each) => each.id === item.attachedTo,
  );
  return {
    refId: item.attachedTo,
    refTitle: report ? reportTitle(report) : null,
  };
}

function listed(state, uploads, item) {
  const { id, purpose, size, width, height, createdAt, reviewedAt, userId } =
    item;
  return {
    id,
    purpose,
    ...placeOf(state, uploads, item),
    uploaderName: authStateOf(state).users.get(userId)?.name ?? "?",
    createdAt,
    reviewedAt,
    size,
    width,
    height,
  };
}

function list({ state, url }) {
  const uploads = uploadsOf(state);
  const filter = url.searchParams.get("filter");
  if (filter !== "new" && filter !== "all")
    return bad('filter is "new" or "all"');
  const before = url.searchParams.get("before");
  const matching = [...uploads.items.values()]
    .filter((item) => filter === "all" || item.reviewedAt === null)
    .filter((item) => before === null || item.createdAt < before)
    .sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1));
  return {
    uploads: matching
      .slice(0, UPLOAD_PAGE_SIZE)
      .map((item) => listed(state, uploads, item)),
    hasMore: matching.length > UPLOAD_PAGE_SIZE,
    totals: totalsOf(uploads),
    enabled: uploads.config.enabled,
  };
}

function review({ state, body }) {
  const uploads = uploadsOf(state);
  const ids = body?.ids;
  const all = body?.all === true;
  if (typeof body?.reviewed !== "boolean")
    return bad("reviewed is not a boolean");
  if (
    !all &&
    !(Array.isArray(ids) && ids.every((id) => typeof id === "string"))
  )
    return bad("the body names no ids and not all");
  const reviewedAt = body.reviewed ? new Date().toISOString() : null;
  for (const item of uploads.items.values()) {
    if (all || ids.includes(item.id)) item.reviewedAt = reviewedAt;
  }
  return { totals: totalsOf(uploads) };
}

export const routes = [
  {
    method: "GET",
    path: "/api/uploads/config",
    signedIn: true,
    handle: ({ state }) => uploadsOf(state).config,
  },
  {
    method: "POST",
    path: "/api/uploads",
    signedIn: true,
    rawBody: maxReadBytes,
    handle: upload,
  },
  { method: "GET", path: "/api/uploads/:id", signedIn: true, handle: image },
  {
    method: "DELETE",
    path: "/api/uploads/:id",
    signedIn: true,
    handle: remove,
  },
  { method: "GET", path: "/api/banners/:id", signedIn: true, handle: banner },
  { method: "GET", path: "/api/admin/uploads", owner: true, handle: list },
  {
    method: "POST",
    path: "/api/admin/uploads/reviewed",
    owner: true,
    handle: review,
  },
];

export function uploadControl(state) {
  return {
    /** Changes the upload settings: enabled, maxBytes, purposes. */
    setUploadConfig(fields) {
      Object.assign(uploadsOf(state).config, fields);
    },
    /** The next upload is refused with `error` ("rate-limited", "storage-full", ...) and, when given, `retryIn`. */
    failNextUpload(error, retryIn) {
      uploadsOf(state).nextFailure = {
        error,
        status: failureStatus[error] ?? 500,
        retryIn,
      };
    },
    /** The uploads kept, without their bytes. */
    uploads() {
      return [...uploadsOf(state).items.values()].map(
        ({ bytes, ...item }) => item,
      );
    },
    /** Forgets an upload, as the service does with one it no longer holds. */
    dropUpload(id) {
      uploadsOf(state).items.delete(id);
    },
    /** Makes GET /api/banners/`bannerId` answer the bytes of upload `uploadId`. */
    setBanner(bannerId, uploadId) {
      uploadsOf(state).banners.set(bannerId, uploadId);
    },
    /** How many times "path?query" was asked for. */
    imageRequests(path) {
      return uploadsOf(state).requests.get("GET " + path) ?? 0;
    },
  };
}
