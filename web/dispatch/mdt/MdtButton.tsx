// The chat header's MDT button and the MDT it opens over the main window's page, for the signed-in member under
// their own name and map team.
import { HeaderDialogButton } from '../../channels/chat/HeaderDialogButton';
import { RegionBoundary } from '../../foundation/RegionBoundary';
import { useI18n } from '../../i18n/I18nProvider';
import { currentTeam } from '../../map/currentPlayer';
import { useChat } from '../../voice/realtime/ChatProvider';
import { MdtView } from '../mdtView';

export function MdtButton() {
  const { t } = useI18n();
  const chat = useChat();
  return (
    <HeaderDialogButton label={t('mdt.button')} title={t('mdt.openTitle')} dialogLabel={t('mdt.button')}>
      {(close) => (
        <RegionBoundary region="dispatch" class="h-full">
          <MdtView officerName={chat.me()?.name} officerTeam={currentTeam() ?? undefined} onClose={close} />
        </RegionBoundary>
      )}
    </HeaderDialogButton>
  );
}
