// The preview of the chosen style: the profile card with the banner (a pending one tagged), a voice-channel
// row, and a chat message with the styled name.
import { Show } from 'solid-js';
import { ProfileCardHeader, cardFrameStyle } from '../../channels/profile/ProfileCardHeader';
import { StyledName } from '../../channels/profile/StyledName';
import { Avatar } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import type { BannerRecord } from './bannerRecord';
import type { PreviewIdentity } from './previewIdentity';
import type { StyleControls } from './styleControls';

export function StylePreview(props: {
  identity: PreviewIdentity;
  controls: StyleControls;
  banner: BannerRecord;
}) {
  const { t, locale } = useI18n();
  const cardStyle = () => ({
    name: props.controls.name,
    primaryColor: props.controls.primaryColor,
    accentColor: props.controls.accentColor,
    bannerId: props.banner.bannerId ?? undefined,
  });
  const now = new Date().toLocaleTimeString(locale() === 'es' ? 'es-ES' : 'en-GB', {
    hour: '2-digit',
    minute: '2-digit',
  });
  return (
    <section data-style-preview class="space-y-3">
      <h3 class="text-sm font-semibold text-fg">{t('settings.profileStyle.preview')}</h3>
      <div
        data-preview-card
        class="dark-surface w-72 overflow-hidden rounded-xl bg-neutral-900 text-neutral-100"
        style={cardFrameStyle(cardStyle())}
      >
        <ProfileCardHeader
          name={props.identity.name}
          avatar={props.identity.avatar}
          badges={props.identity.badges}
          style={cardStyle()}
          pendingId={props.banner.pendingBannerId}
          bannerTag={
            <Show when={props.banner.pendingBannerId}>
              <span class="absolute left-2 top-2 rounded bg-black/60 px-2 py-0.5 text-xs text-amber-200">
                {t('settings.profileStyle.pendingTag')}
              </span>
            </Show>
          }
        >
          <div class="text-base font-semibold">
            <StyledName name={props.identity.name} style={props.controls.name} animate="always" />
          </div>
          <div class="text-xs text-fg-faint">{props.identity.occupation ?? props.identity.id}</div>
        </ProfileCardHeader>
        <div class="border-t border-fg/10 px-3 py-2 text-xs">
          <div class="font-semibold uppercase tracking-wide text-fg-faint">
            {t('profilemodal.voiceChannel')}
          </div>
          <div class="text-fg-muted">{t('profilemodal.notInVoice')}</div>
        </div>
      </div>
      <div data-preview-message class="flex gap-3 rounded-lg bg-fg/5 p-3">
        <Avatar name={props.identity.name} src={props.identity.avatar} size={36} />
        <div class="min-w-0">
          <div class="flex items-baseline gap-2 text-sm font-semibold">
            <StyledName name={props.identity.name} style={props.controls.name} animate="always" />
            <span class="text-xs font-normal text-fg-muted">{now}</span>
          </div>
          <p class="text-sm">{t('settings.profileStyle.previewMessage')}</p>
        </div>
      </div>
      <p class="text-xs text-fg-muted">{t('settings.profileStyle.previewHint')}</p>
    </section>
  );
}
