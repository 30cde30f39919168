// The bodycam store as a context of the signed-in main window, inside the roles and the realtime store it
// reads, with the capture source picker it opens.
import { createContext, useContext, type ParentProps } from 'solid-js';
import { useRoles } from '../channels/roles/RoleProvider';
import { useI18n } from '../i18n/I18nProvider';
import { useChat } from '../voice/realtime/ChatProvider';
import { createBodycamStore, type BodycamPorts, type BodycamStore } from './bodycamStore';
import { CaptureSourcePicker } from './CaptureSourcePicker';

export type BodycamContextValue = Omit<BodycamStore, 'picker'>;

const BodycamContext = createContext<BodycamContextValue>();

export function BodycamProvider(props: ParentProps<Pick<BodycamPorts, 'bridge' | 'desktop'>>) {
  const { t } = useI18n();
  const roles = useRoles();
  const { picker, ...store } = createBodycamStore({
    can: (flag) => roles.can(flag),
    realtime: useChat(),
    bridge: props.bridge,
    desktop: props.desktop,
  });
  return (
    <BodycamContext.Provider value={store}>
      {props.children}
      <CaptureSourcePicker
        open={picker.open()}
        title={picker.purpose() === 'record' ? t('bodycam.pickRecordTitle') : undefined}
        sources={picker.sources}
        onSelect={picker.select}
        onClose={picker.close}
      />
    </BodycamContext.Provider>
  );
}

/** A bodycam context made elsewhere, as a pop-out window's, which holds no store of its own. */
export function BodycamContextProvider(props: ParentProps<{ value: BodycamContextValue }>) {
  return <BodycamContext.Provider value={props.value}>{props.children}</BodycamContext.Provider>;
}

export function useBodycam(): BodycamContextValue {
  const value = useContext(BodycamContext);
  if (!value) throw new Error('useBodycam must be used within a BodycamProvider');
  return value;
}
