// The mobile layout's settings: the member's card, push-to-talk, the new-call alerts, the language, the release
// notes, feedback, the way back to the desktop layout, two tips and signing out.
import type { ParentProps } from 'solid-js';
import type { Locale } from '../../i18n/I18nProvider';
import { useI18n } from '../../i18n/I18nProvider';
import { useDesktopVersion } from '../../platform/mobile';
import { useChat } from '../../voice/realtime/ChatProvider';
import { useVoice } from '../../voice/VoiceProvider';
import { openChangelogEvent } from '../../foundation/update/updateState';
import { Avatar } from '../../foundation/uiKit/Avatar';
import { SegmentedControl } from '../../foundation/uiKit/choices';
import { cx } from '../../foundation/uiKit/styles';
import { Switch } from '../../foundation/uiKit/toggles';
import { useMobilePreferences } from '../../foundation/mobile/mobilePreferences';

const mobileLanguages: { value: Locale; label: string }[] = [
  { value: 'es', label: 'Español' },
  { value: 'en', label: 'English' },
];

function Group(props: ParentProps<{ title: string }>) {
  return (
    <section class="space-y-1">
      <h2 class="px-1 text-xs font-semibold uppercase tracking-wide text-fg-faint">{props.title}</h2>
      <div class="divide-y divide-fg/5 rounded-xl bg-fg/5">{props.children}</div>
    </section>
  );
}

function SwitchRow(props: {
  title: string;
  desc?: string;
  checked: boolean;
  disabled?: boolean;
  onChange: () => void;
}) {
  return (
    <div class={cx('flex items-center gap-3 p-3', props.disabled && 'opacity-50')}>
      <div class="min-w-0 flex-1">
        <p class="text-sm font-medium">{props.title}</p>
        {props.desc && <p class="text-xs text-fg-faint">{props.desc}</p>}
      </div>
      <Switch
        label={props.title}
        checked={props.checked}
        disabled={props.disabled}
        onChange={props.onChange}
      />
    </div>
  );
}

function LinkRow(props: { title: string; onClick: () => void; danger?: boolean }) {
  return (
    <button
      type="button"
      class={cx('block w-full p-3 text-left text-sm font-medium', props.danger && 'text-danger')}
      onClick={() => props.onClick()}
    >
      {props.title}
    </button>
  );
}

export function MobileSettingsPage(props: { onOpenFeedback: () => void; onLogout: () => void }) {
  const { t, locale, setLocale } = useI18n();
  const voice = useVoice();
  const chat = useChat();
  const preferences = useMobilePreferences();
  return (
    <div data-view="mobile-settings" class="space-y-4 p-3">
      <div class="flex items-center gap-3 rounded-xl bg-fg/5 p-3">
        <Avatar name={chat.me()?.name ?? ''} src={chat.me()?.avatar || undefined} size={44} />
        <div class="min-w-0">
          <p class="truncate font-semibold">{chat.me()?.name}</p>
          <p class="text-xs text-fg-faint">{t('mobile.settings.webVersion')}</p>
        </div>
      </div>
      <Group title={t('mobile.settings.voice')}>
        <SwitchRow
          title={t('mobile.settings.ptt')}
          desc={t('mobile.settings.pttDesc')}
          checked={voice.inputMode() === 'ptt'}
          onChange={() => voice.setInputMode(voice.inputMode() === 'ptt' ? 'vad' : 'ptt')}
        />
      </Group>
      <Group title={t('mobile.settings.alerts')}>
        <SwitchRow
          title={t('mobile.settings.callAlerts')}
          desc={t('mobile.settings.callAlertsDesc')}
          checked={preferences.callAlerts()}
          onChange={() => preferences.setCallAlerts(!preferences.callAlerts())}
        />
        <SwitchRow
          title={t('mobile.settings.callAlertSound')}
          checked={preferences.callAlertSound()}
          disabled={!preferences.callAlerts()}
          onChange={() => preferences.setCallAlertSound(!preferences.callAlertSound())}
        />
      </Group>
      <Group title={t('mobile.settings.app')}>
        <div class="flex items-center gap-3 p-3">
          <p class="flex-1 text-sm font-medium">{t('mobile.settings.language')}</p>
          <SegmentedControl
            label={t('mobile.settings.language')}
            options={mobileLanguages}
            value={locale()}
            onChange={setLocale}
          />
        </div>
        <LinkRow
          title={t('mobile.settings.whatsNew')}
          onClick={() => window.dispatchEvent(new CustomEvent(openChangelogEvent))}
        />
        <LinkRow title={t('mobile.settings.feedback')} onClick={props.onOpenFeedback} />
        <LinkRow title={t('mobile.settings.desktopVersion')} onClick={useDesktopVersion} />
      </Group>
      <div class="space-y-2 px-1 text-xs text-fg-faint">
        <p>{t('mobile.settings.tipHomeScreen')}</p>
        <p>{t('mobile.settings.tipScreenOn')}</p>
      </div>
      <div class="rounded-xl bg-fg/5">
        <LinkRow danger title={t('mobile.settings.logout')} onClick={props.onLogout} />
      </div>
    </div>
  );
}
