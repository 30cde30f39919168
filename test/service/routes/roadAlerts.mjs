// Road alerts on the realtime socket, as the real service keeps them: the alerts and the police's option list,
// changed only by members with the right of the alert's team ("Manage Road Alerts" for "dt", "Manage Police
// Alerts" for "police"); every change goes to every connection, a refusal only to its sender.
import { randomUUID } from "node:crypto";
import { holdsRight } from "./roles.mjs";

const MANAGE_ROAD_ALERTS = 1n << 40n;
const MANAGE_POLICE_ALERTS = 1n << 41n;
const MINUTE_MS = 60_000;

const rightOf = (group) =>
  group === "dt" ? MANAGE_ROAD_ALERTS : MANAGE_POLICE_ALERTS;
const mayManage = (state, member, group) =>
  holdsRight(state, member, rightOf(group));
const minutesOf = (frame) =>
  Number.isFinite(frame.minutes) && frame.minutes > 0 ? frame.minutes : 0;

const forbidden = { refused: "forbidden" };
const alertList = (lists) => ({
  broadcast: { t: "road_alerts", list: [...lists.roadAlerts.values()] },
});

// Client message type -> (state, chat, frame, member) -> { broadcast } or { refused }.
export const roadAlertMessages = {
  road_alert: (state, chat, frame, member) => {
    if (!mayManage(state, member, frame.group)) return forbidden;
    const { t: _t, minutes: _minutes, ...fields } = frame;
    const id = randomUUID();
    const since = Date.now();
    chat.lists.roadAlerts.set(id, {
      ...fields,
      id,
      by: member.name,
      since,
      expiresAt: since + minutesOf(frame) * MINUTE_MS,
    });
    return alertList(chat.lists);
  },
  road_alert_clear: (state, chat, frame, member) => {
    const alert = chat.lists.roadAlerts.get(frame.id);
    if (alert && !mayManage(state, member, alert.group)) return forbidden;
    chat.lists.roadAlerts.delete(frame.id);
    return alertList(chat.lists);
  },
  road_alert_extend: (state, chat, frame, member) => {
    const alert = chat.lists.roadAlerts.get(frame.id);
    if (alert && !mayManage(state, member, alert.group)) return forbidden;
    if (alert) alert.expiresAt += minutesOf(frame) * MINUTE_MS;
    return alertList(chat.lists);
  },
  road_alert_options: (state, chat, frame, member) => {
    if (!Array.isArray(frame.options)) return { refused: "invalid" };
    if (!mayManage(state, member, "police")) return forbidden;
    chat.roadAlertOptions = frame.options;
    return { broadcast: { t: "road_alert_options", options: frame.options } };
  },
};
