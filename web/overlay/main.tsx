import { render } from 'solid-js/web';
import { OverlayApp } from './OverlayApp';
import '../foundation/styles.css';

render(() => <OverlayApp />, document.getElementById('root')!);
