// The beta programme as the member's and the owner's pages read it: the status and the applications from the
// service's records (a field of the wrong type reads as empty), the page's state, the answers' vocabularies
// and the application's body. An answer outside its list is kept as it came, to be shown as it is.
import type { ServiceRecord } from '../../foundation/api/request';
import type { Platform } from '../../platform/platform';

export type ApplicationStatus = 'pending' | 'approved' | 'rejected';
export type ReleaseChannel = 'stable' | 'beta';

export interface OwnApplication {
  status: string;
  createdAt: string;
  reapplyAt: string | null;
  reason: string | null;
}

export interface BetaStatus {
  member: boolean;
  application: OwnApplication | null;
  channel: ReleaseChannel;
  discord: { enabled: boolean; joined: boolean; url: string | null };
}

export interface BetaApplication extends OwnApplication {
  userId: string;
  userName: string | null;
  userImage: string | null;
  reviewedAt: string | null;
  appVersion: string | null;
  motivation: string;
  platform: string;
  frequency: string;
  department: string;
  reportedBugs: boolean;
  bugExample: string | null;
  specs: string;
  extra: string | null;
}

export const MOTIVATION_MIN = 20;
export const LONG_ANSWER_MAX = 1000;
export const SPECS_MAX = 200;

/** Each question's values with their text keys, in the order they are offered. */
export const answerChoices = {
  platform: [
    ['windows', 'settings.beta.platform.windows'],
    ['macos', 'settings.beta.platform.macos'],
    ['both', 'settings.beta.platform.both'],
  ],
  frequency: [
    ['daily', 'settings.beta.frequency.daily'],
    ['several_weekly', 'settings.beta.frequency.several_weekly'],
    ['weekly', 'settings.beta.frequency.weekly'],
    ['rarely', 'settings.beta.frequency.rarely'],
  ],
  department: [
    ['police', 'mapTeams.team.police'],
    ['sheriff', 'mapTeams.team.sheriff'],
    ['fire', 'mapTeams.team.fire'],
    ['dot', 'mapTeams.team.dot'],
    ['civilian', 'mapTeams.team.civilian'],
    ['dispatch', 'settings.beta.department.dispatch'],
    ['other', 'settings.beta.department.other'],
  ],
  reportedBugs: [
    ['yes', 'common.yes'],
    ['no', 'common.no'],
  ],
} as const satisfies Record<string, readonly (readonly [string, string])[]>;

export type ChoiceQuestion = keyof typeof answerChoices;

/** The text key of an answer, or null for a value outside its list (shown as it is). */
export function answerKey(question: ChoiceQuestion, value: string): string | null {
  const found = (answerChoices[question] as readonly (readonly [string, string])[]).find(
    ([choice]) => choice === value,
  );
  return found ? found[1] : null;
}

const record = (value: unknown): ServiceRecord =>
  value !== null && typeof value === 'object' ? (value as ServiceRecord) : {};
const text = (value: unknown) => (typeof value === 'string' ? value : '');
const textOrNull = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);
const id = (value: unknown) => (typeof value === 'string' || typeof value === 'number' ? String(value) : '');

function readOwnApplication(value: ServiceRecord): OwnApplication {
  return {
    status: text(value.status),
    createdAt: text(value.createdAt),
    reapplyAt: textOrNull(value.reapplyAt),
    reason: textOrNull(value.reason),
  };
}

export function readBetaStatus(value: unknown): BetaStatus {
  const status = record(value);
  const discord = record(status.discord);
  return {
    member: status.member === true,
    application:
      status.application !== null && typeof status.application === 'object'
        ? readOwnApplication(record(status.application))
        : null,
    channel: status.channel === 'beta' ? 'beta' : 'stable',
    discord: {
      enabled: discord.enabled === true,
      joined: discord.joined === true,
      url: textOrNull(discord.url),
    },
  };
}

export const readOwnApplicationRecord = (value: unknown) => readOwnApplication(record(value));

export function readBetaApplication(value: unknown): BetaApplication {
  const application = record(value);
  return {
    ...readOwnApplication(application),
    userId: id(application.userId),
    userName: textOrNull(application.userName),
    userImage: textOrNull(application.userImage),
    reviewedAt: textOrNull(application.reviewedAt),
    appVersion: textOrNull(application.appVersion),
    motivation: text(application.motivation),
    platform: text(application.platform),
    frequency: text(application.frequency),
    department: text(application.department),
    reportedBugs: application.reportedBugs === true,
    bugExample: textOrNull(application.bugExample),
    specs: text(application.specs),
    extra: textOrNull(application.extra),
  };
}

export type BetaPageState = 'loading' | 'error' | 'member' | 'pending' | 'rejected' | 'form';

/** The page's state, in its order of precedence; a rejection past its `reapplyAt` lets the member apply. */
export function betaPageState(
  status: BetaStatus | null,
  loadFailed: boolean,
  now = Date.now(),
): BetaPageState {
  if (!status) return loadFailed ? 'error' : 'loading';
  if (status.member) return 'member';
  const application = status.application;
  if (application?.status === 'pending') return 'pending';
  if (application?.status === 'rejected' && application.reapplyAt !== null) {
    const reapplyAt = Date.parse(application.reapplyAt);
    if (!Number.isNaN(reapplyAt) && reapplyAt > now) return 'rejected';
  }
  return 'form';
}

/** The platform the form starts with: the one this program runs on, when it is one of the list. */
export const presetPlatform = (platform: Platform) =>
  platform === 'macos' || platform === 'windows' ? platform : '';

export interface ApplicationForm {
  motivation: string;
  platform: string;
  frequency: string;
  department: string;
  reportedBugs: '' | 'yes' | 'no';
  bugExample: string;
  specs: string;
  extra: string;
  acceptRules: boolean;
}

export const emptyApplicationForm = (platform: string): ApplicationForm => ({
  motivation: '',
  platform,
  frequency: '',
  department: '',
  reportedBugs: '',
  bugExample: '',
  specs: '',
  extra: '',
  acceptRules: false,
});

/** Whether the form may be sent: every required answer given, within its minimum, and the rules accepted. */
export const applicationComplete = (form: ApplicationForm) =>
  form.motivation.trim().length >= MOTIVATION_MIN &&
  form.platform !== '' &&
  form.frequency !== '' &&
  form.department !== '' &&
  form.reportedBugs !== '' &&
  form.specs.trim() !== '' &&
  form.acceptRules;

/** The body of the application: every text trimmed, the optional answers only when given. */
export function applicationBody(form: ApplicationForm, appVersion: string | null): ServiceRecord {
  const bugExample = form.bugExample.trim();
  const extra = form.extra.trim();
  return {
    motivation: form.motivation.trim(),
    platform: form.platform,
    frequency: form.frequency,
    department: form.department,
    reportedBugs: form.reportedBugs === 'yes',
    ...(form.reportedBugs === 'yes' && bugExample !== '' ? { bugExample } : {}),
    specs: form.specs.trim(),
    ...(extra !== '' ? { extra } : {}),
    acceptRules: true,
    ...(appVersion ? { appVersion } : {}),
  };
}
