// The service's REST API as one object every feature imports. Each operation
// answers a promise of the service's JSON as it arrives; failures reject with
// the errors in ./errors, and callers choose what the member sees.
import { accountOperations } from './account';
import { backupOperations } from './backups';
import { betaOperations } from './beta';
import { channelOperations } from './channels';
import { feedbackOperations } from './feedback';
import { gifOperations } from './gifs';
import { mapOperations } from './map';
import { memberOperations } from './members';
import { moderationOperations } from './moderation';
import { ownerSettingOperations } from './ownerSettings';
import { profileOperations } from './profile';
import { roleOperations } from './roles';
import { testBotOperations } from './testBots';
import { uploadOperations } from './uploads';

export { ApiError, ByteRequestError, LocatorError } from './errors';

export const apiClient = {
  ...accountOperations,
  ...channelOperations,
  ...roleOperations,
  ...memberOperations,
  ...moderationOperations,
  ...feedbackOperations,
  ...betaOperations,
  ...profileOperations,
  ...uploadOperations,
  ...testBotOperations,
  ...ownerSettingOperations,
  ...gifOperations,
  ...mapOperations,
  ...backupOperations,
};
