// The settings of one channel: its overview (name, limit, icon, colour, dispatch flag and the system message
// shown to each member who joins) and its permission overrides.
import { createSignal, Show, type JSX } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { FieldLabel, NumberInput, SettingRow, Switch, TextArea, TextInput } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import type { ChannelItem } from '../channelTree';
import { userLimitOf } from '../channelTree';
import { useChannels } from '../ChannelProvider';
import { MarkdownText } from '../markdown/MarkdownText';
import { OverrideEditor, type OverrideEditorProps } from './OverrideEditor';
import { ColourChoice, IconField, SettingsFrame } from './SettingsFrame';

export const SYSTEM_MESSAGE_MAX = 2000;

export type OverrideTargets = Pick<OverrideEditorProps, 'roles' | 'everyoneRole' | 'groups'>;

export function ChannelSettingsDialog(
  props: OverrideTargets & { channel: ChannelItem; onClose: () => void },
): JSX.Element {
  const { t } = useI18n();
  const store = useChannels();
  // The fields are filled once, when the dialog opens.
  const channel = props.channel;
  const [name, setName] = createSignal(channel.name);
  const [userLimit, setUserLimit] = createSignal(String(channel.userLimit));
  const [icon, setIcon] = createSignal(channel.icon ?? '');
  const [colour, setColour] = createSignal(channel.color);
  const [centralita, setCentralita] = createSignal(channel.isCentralita);
  // Every input sets the text again, also when the cut leaves it as it was, so the field drops what went past.
  const [message, setMessage] = createSignal(channel.systemMessage ?? '', { equals: false });

  function save() {
    void store.updateChannel(channel.id, {
      name: name(),
      userLimit: userLimitOf(userLimit()),
      isCentralita: centralita(),
      icon: icon().trim() || null,
      color: colour(),
      systemMessage: message().trim() || null,
    });
    props.onClose();
  }

  return (
    <SettingsFrame
      title={channel.name || t('chcfg.title')}
      tabKeys={{ overview: 'chcfg.overview', permissions: 'chcfg.permissions' }}
      onClose={props.onClose}
      onSave={save}
      overview={() => (
        <>
          <TextInput label={t('chcfg.name')} value={name()} onInput={setName} />
          <NumberInput
            label={t('chcfg.userLimit')}
            min={0}
            max={99}
            value={userLimit()}
            onInput={setUserLimit}
          />
          <IconField value={icon()} onInput={setIcon} />
          <ColourChoice value={colour()} onChange={setColour} />
          <SettingRow id="channel-centralita" title={t('chcfg.centralita')} desc={t('chcfg.centralitaDesc')}>
            <Switch
              label={t('chcfg.centralita')}
              checked={centralita()}
              onChange={() => setCentralita(!centralita())}
            />
          </SettingRow>
          <div>
            <TextArea
              label={t('chcfg.systemMessage')}
              hint={t('chcfg.systemMessageHelp')}
              placeholder={t('chcfg.systemMessagePh')}
              rows={6}
              maxLength={SYSTEM_MESSAGE_MAX}
              value={message()}
              onInput={(text) => setMessage(text.slice(0, SYSTEM_MESSAGE_MAX))}
            />
            <p class="mt-1 text-right text-xs tabular-nums text-fg-muted">
              {message().length}/{SYSTEM_MESSAGE_MAX}
            </p>
            <Show when={message().trim() !== ''}>
              <FieldLabel>{t('chcfg.systemMessagePreview')}</FieldLabel>
              <div class="rounded-md border border-fg/10 p-3">
                <MarkdownText source={message()} />
              </div>
            </Show>
          </div>
        </>
      )}
      permissions={() => (
        <OverrideEditor
          load={() => apiClient.listOverrides(channel.id)}
          save={(override) =>
            apiClient.setOverride(channel.id, override.targetId, override.type, override.allow, override.deny)
          }
          saveFailure="Failed to save override:"
          roles={props.roles}
          everyoneRole={props.everyoneRole}
          groups={props.groups}
        />
      )}
    />
  );
}
